#pragma once
// The element editor of the LCD screen page: for the selected element a
// column of the function-layer buttons (lit where the element shows), its
// type, and one control per argument of its type (LcdDrawDataTypes). Each
// control edits the element in place and hands it to the page with a flag:
// whether the editor itself must follow (a choice, a colour, a drag), or
// not (typing into a number or text field, which keeps its caret).
//
// The editor follows the page's selected element: a change handed on by
// anyone but itself, or with the flag, shows in its controls; the column is
// built anew only when the element, its type or the controls it needs
// change. Colour fields and image lists start from the value they show, so
// they are made anew when their value changed elsewhere.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "services/state/state_data.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

class DeviceConfiguration;
class QScrollArea;
class QVBoxLayout;

class LcdDataConfiguration : public QWidget {
 public:
  using LcdDrawData = zuvi::api::zuvi_device::structures::LcdDrawData;
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;
  using OnElementChanged = std::function<void(const LcdDrawData& element, bool rebuild)>;

  // `keys`: the device's key table, which outlives the editor.
  LcdDataConfiguration(DeviceConfiguration& config, const std::vector<KeyInfo>& keys,
                       StateData<LcdDrawData>& selected, OnElementChanged onElementChanged, QWidget* parent = nullptr);
  ~LcdDataConfiguration() override;

  const StateData<LcdDrawData>::Listener& listener() const { return listener_; }
  // Where the changes go from now on.
  void setOnElementChanged(OnElementChanged onElementChanged) { onElementChanged_ = std::move(onElementChanged); }
  // Hands nothing on from now on: its page is going.
  void stopReporting();
  // The argument names the column shows controls for.
  const QStringList& arguments() const { return arguments_; }
  // How often the column was built.
  int builds() const { return builds_; }

 private:
  // What decides which controls the column holds: the element, its type,
  // whether it shows a key field and a background colour.
  struct Shape {
    LcdDrawData element;
    int type;
    bool keyField;
    bool background;
  };

  void scheduleRefresh();
  void refresh();
  bool sameShape(const Shape& shape) const;
  Shape shapeOf(const LcdDrawData& element) const;
  void buildConfig(const LcdDrawData& element);
  QWidget* buildFnLayers(const LcdDrawData& element);
  QWidget* buildTypeList(const LcdDrawData& element);
  void buildOptionByArg(QVBoxLayout* column, const QString& argument, const LcdDrawData& element);
  QWidget* buildPosition(const LcdDrawData& element);
  QWidget* buildKeyField(const QString& label, const LcdDrawData& element);
  QWidget* buildColor(const QString& label, const LcdDrawData& element, bool background);
  QWidget* buildBackground(const LcdDrawData& element);
  QWidget* buildImageList(const LcdDrawData& element);
  QWidget* buildText(const LcdDrawData& element);
  // Keeps `refresh` to run whenever the column shows the element anew.
  void follow(std::function<void()> refresh) { refreshers_.push_back(std::move(refresh)); }
  void changed(const LcdDrawData& element, bool rebuild) {
    if (onElementChanged_) onElementChanged_(element, rebuild);
  }

  DeviceConfiguration& config_;
  const std::vector<KeyInfo>& keys_;
  StateData<LcdDrawData>& selected_;
  OnElementChanged onElementChanged_;
  StateData<LcdDrawData>::Listener listener_;
  // The image lists only show a store: nothing is written to it here.
  StateData<bool> noStoreWrites_{false};
  QScrollArea* scroll_;
  std::optional<Shape> shape_;
  QStringList arguments_;
  std::vector<std::function<void()>> refreshers_;
  bool refreshPending_ = false;
  int builds_ = 0;
};
