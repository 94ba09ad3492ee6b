#pragma once
// The behaviour grid of a dynamic keystroke: a row per bound function, a
// column per stage. Pressing an empty node and releasing it makes a tap
// there; dragging along the row holds the action to the stage where the
// pointer is let go, never past the row's next action. Tapping a dot or a
// bar removes it. Every change goes into the binding's behaviour bytes at
// once.
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "pages/advanced_key/dks_model.hpp"

class DksGridController : public QWidget {
 public:
  static constexpr QSize kSize{210, 245};

  explicit DksGridController(std::shared_ptr<DynamicKeystroke> info, QWidget* parent = nullptr);

  const std::vector<dks::Item>& items() const { return items_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Drag {
    dks::Node start;
    QPointF accepted;  // the last pointer position the row's rules allowed
  };

  void rebuildItems();
  std::optional<dks::Item> itemAt(QPointF pos) const;
  static QRectF itemRect(const dks::Item& item);
  int byteOf(int row) const;
  void store(int row, int byte);

  std::shared_ptr<DynamicKeystroke> info_;
  std::vector<dks::Item> items_;
  std::optional<Drag> drag_;
  std::optional<QPointF> pointer_;  // while a drag runs
  std::optional<dks::Item> pressedItem_;
};
