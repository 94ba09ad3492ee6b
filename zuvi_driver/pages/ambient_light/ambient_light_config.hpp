#pragma once
// The ambient light page: brightness and speed (the first strip's, which the
// device applies to all), then a tile per ambient LED strip with its mode
// and sub-mode, three colours and the range of its LEDs that light. Every
// edit goes to the device (a slider's and the range's once let go, a colour
// while it is dragged) and marks it as having unsaved changes. Its texts are
// fixed English texts.
#include <memory>
#include <vector>

#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"

class QLabel;
class QSlider;
class QVBoxLayout;
class RangeSlider;

class AmbientLightConfig : public DevicePage {
 public:
  using AmbientLED = zuvi::api::zuvi_device::structures::AmbientLED;

  explicit AmbientLightConfig(DeviceConfiguration& config, QWidget* parent = nullptr);

  const std::vector<AmbientLED>& strips() const { return strips_; }
  QSlider* brightnessSlider() const { return brightness_; }
  QSlider* speedSlider() const { return speed_; }
  // The tile of strip `index`, or nullptr.
  QWidget* tile(int index) const;
  bool writesIdle() const;

 protected:
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  QWidget* buildSliders();
  QSlider* buildSlider(const char* name, int value, bool brightness);
  QWidget* buildTile(int index);
  void rebuildTile(int index);
  void write(int index);

  std::vector<AmbientLED> strips_;
  // One writer per strip: a strip's newest record wins, other strips' wait
  // for nobody.
  std::vector<std::unique_ptr<LatestWinsWriter>> writers_;
  QSlider* brightness_ = nullptr;
  QSlider* speed_ = nullptr;
  QVBoxLayout* tiles_ = nullptr;
  std::vector<QWidget*> tileWidgets_;
};
