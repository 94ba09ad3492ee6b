#pragma once
// A drop box of an advanced-key editor: it shows the function bound to one
// of the binding's entries (the naming palette row's label, also as its tool
// tip) and takes a palette row dropped on it; a tap empties it. Its frame
// turns to the primary colour while any palette row is dragged, so that the
// editor's boxes show together where a row may go.
#include <QWidget>
#include <functional>
#include <optional>

#include "logic/keys/key_layout.hpp"
#include "services/state/state_data.hpp"

class KeyDragTarget : public QWidget {
 public:
  // `onAccept`: the dropped row, or none for a tap.
  KeyDragTarget(StateData<bool>& dragging, std::optional<KeyLayout> bound,
                std::function<void(const std::optional<KeyLayout>&)> onAccept, QSize size, QWidget* parent = nullptr);
  ~KeyDragTarget() override;

  const std::optional<KeyLayout>& bound() const { return bound_; }
  void setBound(std::optional<KeyLayout> bound);
  QString label() const { return bound_ ? bound_->label : QString(); }
  bool framed() const { return framed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::optional<KeyLayout> bound_;
  std::function<void(const std::optional<KeyLayout>&)> onAccept_;
  StateData<bool>::Listener draggingListener_;
  bool framed_ = false;
};
