#pragma once
// The key palette of the advanced-key editors: every function that a key
// bound by an advanced key can be given, drawn as keys in four folding
// groups - the basic keys, the system keys, the extension keys (media keys,
// mouse buttons, then a toggle and a switch key per function layer of the
// device) and the device's named scripts - in a box 410 pixels high that
// scrolls. The user taps an entry or drags it onto a drop target (a drawn
// key whose overlay accepts it, a drop box); the drag carries the entry's row
// (KeyLayoutMimeData).
//
// The script names are read from the device once, when the palette is first
// shown, without waiting for them; the layer keys follow the context's
// function-layer count whenever the groups are filled. An idle palette runs
// nothing.
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

#include "logic/keys/key_layout.hpp"
#include "logic/keys/palette_rows.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/common/widget_container.hpp"

class DeviceConfiguration;
class ExpandableSection;
class KeyboardKey;
class QScrollArea;

struct KeyDraggableListOptions {
  int width = 0;
  std::function<void()> onDragStarted;  // the user started dragging an entry
  // That drag ended, dropped or not; not called once the palette is gone.
  std::function<void()> onDragEnd;
  std::function<void(const KeyLayout& row)> onKeyTapped;
};

class KeyDraggableList : public WidgetContainer {
 public:
  using Options = KeyDraggableListOptions;
  static constexpr int kHeight = 410;

  // `config`: the open device's context, which outlives the palette.
  KeyDraggableList(DeviceConfiguration& config, Options options, QWidget* parent = nullptr);

  // The palette's width from now on (a panel that follows its room).
  void setWidth(int width);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  UiFlow loadScriptNames();
  ExpandableSection* buildKeyGroup(const char* name);
  void buildKeys(ExpandableSection* group, const QList<KeyLayout>& rows);
  // The groups that depend on the device: extension and script.
  void fillDeviceGroups();
  void retitle();
  // Drags `key`'s entry `row`, grabbed at `grabbedAt`; the palette and the
  // key may be gone when the drag ends.
  static void drag(QPointer<KeyDraggableList> self, KeyboardKey* key, KeyLayout row, QPoint grabbedAt);

  DeviceConfiguration& config_;
  Options options_;
  ExpandableSection* basic_;
  ExpandableSection* system_;
  ExpandableSection* extension_;
  ExpandableSection* script_;
  QScrollArea* scroll_;
  std::vector<palette_rows::ScriptName> scriptNames_;
  bool askedForScripts_ = false;
  bool dragging_ = false;
  bool refillAfterDrag_ = false;  // the script names came during a drag
};
