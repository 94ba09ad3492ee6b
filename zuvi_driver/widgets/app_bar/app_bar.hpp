#pragma once
// The bar at the top of a screen: a back button when the screen can be left,
// the title, and the screen's actions at the right end.
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class IconButton;

class AppBar : public QWidget {
 public:
  explicit AppBar(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QLabel* title() const { return title_; }
  // Shows the back button, which calls `back`.
  void setBackAction(std::function<void()> back);
  // Adds `action` at the right end, after the ones added before.
  void addAction(QWidget* action);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* row_;
  IconButton* back_ = nullptr;
  QLabel* title_;
};
