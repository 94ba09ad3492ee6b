#pragma once
// The body of a page that edits what is selected on its drawn keyboard: the
// keyboard column beside a panel of a fixed width, in a vertical scroll
// area. Narrow, or where the keyboard column beside the panel would be
// narrower than its natural width (what it asks for: the keys at their
// natural size), the panel follows the keyboard at the full width and the
// room left stays below it. Only the width decides: what the panel holds
// (a chosen key's options, or the hint until one is chosen) does not.
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

class KeyboardPanelSplit : public QWidget {
 public:
  explicit KeyboardPanelSplit(int panelWidth, QWidget* parent = nullptr);

  QVBoxLayout* keyboardColumn() const { return keyboardColumn_; }
  // The panel, laid out as a column.
  QWidget* panel() const { return panel_; }
  void setNarrow(bool narrow);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The keyboard column asks for another width (a turned keyboard).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arrange();

  const int panelWidth_;
  bool narrow_ = false;
  std::optional<bool> stacked_;
  QWidget* inner_;
  QScrollArea* scroll_;
  QBoxLayout* split_;
  QVBoxLayout* keyboardColumn_;
  QWidget* panel_;
};

// The keyboard area of such a page: `keyboard` (with what stands above it
// in `column`) under the drag-box overlay, whose box selects keys and whose
// buttons rotate and, when `flip` is given, flip the keyboard.
class DragboxOverlay;
class Keyboard;
DragboxOverlay* keyboardDragArea(QWidget* column, Keyboard* keyboard, std::function<void()> rotate,
                                 std::function<void()> flip = {});
// Lets the keys grow with the page up to `growth` times their natural size
// (and the keyboard up to `maxHeight`, where that is above its natural
// height).
void limitKeyGrowth(Keyboard* keyboard, double growth, int maxHeight = QWIDGETSIZE_MAX);
