#pragma once
// The drawn device keyboard of every key-oriented page: the device's keys,
// to scale and in their z-order, on a body with its USB port marks, in one
// widget that paints them itself.
//
// The owner (a page) owns the keys (one observable holder each), the
// selected list and the callbacks. It changes a key by editing its record
// and notifying the holder: the keyboard repaints just that key. The user
// selects keys by tapping, Ctrl-tapping and dragging a box (the page hands
// the DragboxOverlay's box to dragboxRange), within per-mode limits. With
// device feedback on, keys held down on the device show as pressed.
//
// Rotation turns the owner's key records and the port marks in place, a
// quarter turn clockwise per step.
//
// For a width it asks for the height in which the keys fill that width (a
// compact, nearly square board takes 9/21 of the width, centred), plus a
// margin all round that holds the body's shadow.
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "device_context/live_status.hpp"
#include "services/state/state_data.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/key_painter.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "widgets/keyboard/keyboard_modifiers.hpp"
#include "widgets/keyboard/keyboard_selection.hpp"
#include "widgets/keyboard/usb_port.hpp"

// What a drawn keyboard is made with besides its keys and selected list.
struct KeyboardOptions {
  SelectionLimits selectionLimit;
  bool needCtrlToMultiSelect = false;
  bool alowOverrideSelecte = true;
  // Keys pressed on the device are drawn pressed; needs `deviceKeys`, the
  // keys held down on the device as its context follows them.
  bool enableDeviceKeyFeedback = false;
  StateData<KeyStatus>* deviceKeys = nullptr;
  // The look of keys without a style of their own; the theme's when none.
  std::shared_ptr<const KeyboardKeyStyle> defaultKeyStyle;
  // A single tap on a selectable key, before the selection rules.
  std::function<void(const KeyHolder&)> onKeyTapped;
  // The second tap of a double tap, instead of everything else.
  std::function<void(const KeyHolder&)> onKeyDoubleTapped;
  // After a selection step, with the selected list.
  std::function<void(const KeyHolders&)> onKeySelected;
  UsbPorts usbPortPositions;
  // Quarter turns applied to the keys and port marks at construction.
  int rotation = 0;
};

class Keyboard : public QWidget {
 public:
  using SelectedKeys = std::shared_ptr<KeyHolders>;
  // A drag box in global screen coordinates: its start and end points.
  using DragBox = std::pair<QPoint, QPoint>;

  using Options = KeyboardOptions;

  // Throws std::invalid_argument for an invalid selection limit, and for
  // device feedback without the device's keys ("Can't get current device").
  Keyboard(KeyHolders keys, SelectedKeys selected, Options options = {}, QWidget* parent = nullptr);
  ~Keyboard() override;

  // The owner sets the drag box here; every notification selects by it.
  StateData<DragBox>& dragboxRange() { return dragboxRange_; }
  // Every notification with a key runs the selection rules for it, as a tap
  // without onKeyTapped.
  StateData<KeyHolder>& keyTapRequest() { return keyTapRequest_; }
  // The selectable key under the pointer, empty when there is none.
  StateData<KeyHolder>& hoveringKey() { return hoveringKey_; }
  // Pixels per layout unit.
  StateData<double>& keyScale() { return keyScale_; }

  // The box of the keys in layout units.
  static QRectF getKeybdRect(const KeyHolders& keys) { return keyboard_geometry::keyRect(keys); }

  const KeyHolders& keys() const { return keys_; }
  const SelectedKeys& selected() const { return selected_; }
  const UsbPorts& usbPortPositions() const { return ports_; }

  // The limits the selection rules keep from now on; the selected list
  // stays as it is.
  void setSelectionLimits(SelectionLimits limits);

  int rotation() const { return rotation_; }
  // Turns the keys and port marks to `quarterTurns` (0 to 3) clockwise from
  // how they were given.
  void setRotation(int quarterTurns);

  // Where a key is drawn, in widget pixels; empty for an unknown key.
  QRectF keyBox(const KeyHolder& key) const;
  // Whether the label of `key`, as last painted, shows only in part.
  bool labelCut(const KeyHolder& key) const { return labels_.cut(key.get()); }
  // The topmost key at `point` (widget pixels), or nullptr.
  KeyHolder keyAt(QPointF point) const;
  const keyboard_geometry::Placement& placement() const { return placement_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct KeyState {
    StateData<KeyLayout>::Listener listener;
    QRectF box;  // as last laid out or repainted
    std::pair<std::int64_t, double> order;  // what the drawing order sorts by
  };

  void relayout();
  void keyChanged(std::size_t index);
  void repaintBox(const QRectF& box);
  void setHovered(const KeyHolder& key);
  void tapped(const KeyHolder& key);
  void select(const KeyHolder& key);
  void reportSelection();
  void selectByDragBox(const DragBox& box);
  // Draws the keys held down on the device pressed, and only those.
  void showDeviceKeys(const KeyStatus& held);
  const KeyLayout* dropTarget(const QMimeData* data, QPointF point, KeyHolder* holder) const;
  void setDropHover(const KeyHolder& key);
  const std::vector<std::size_t>& drawingOrder() const;

  KeyHolders keys_;
  SelectedKeys selected_;
  Options options_;
  KeySelectionRules rules_;
  UsbPorts ports_;
  int rotation_ = 0;

  StateData<DragBox> dragboxRange_{DragBox{}};
  StateData<KeyHolder> keyTapRequest_;
  StateData<KeyHolder> hoveringKey_;
  StateData<double> keyScale_{1.0};
  StateData<DragBox>::Listener dragboxListener_;
  StateData<KeyHolder>::Listener tapRequestListener_;

  keyboard_geometry::Placement placement_;
  std::vector<KeyState> states_;
  std::unordered_map<const StateData<KeyLayout>*, std::size_t> indexOf_;
  // Drawing order, sorted again after a key moved or changed its class.
  mutable std::vector<std::size_t> order_;
  mutable bool orderDirty_ = true;

  KeyHolder hovered_;
  KeyHolder pressed_;  // the key a left press went down on, until it counts as a tap or a drag
  QPointF pressPoint_;
  KeyHolder dropHover_;

  ModifierKeyWatch modifierWatch_;
  StateData<KeyStatus>::Listener deviceKeysListener_;
  KeyLabelCache labels_;
};
