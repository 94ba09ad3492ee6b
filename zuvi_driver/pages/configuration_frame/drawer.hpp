#pragma once
// The narrow frame's drawer: a panel at the left edge over the whole frame,
// with the rest dimmed by the scrim. A click on the scrim closes it.
#include <QWidget>

class Drawer : public QWidget {
 public:
  static constexpr int kPanelWidth = 304;

  // Becomes a hidden child of `frame`, covering it while open.
  explicit Drawer(QWidget* frame);

  // The drawer's content (it takes ownership; the previous content goes).
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  void open();
  void close();
  bool isOpen() const { return isVisible(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void place();

  QWidget* panel_;
  QWidget* content_ = nullptr;
};
