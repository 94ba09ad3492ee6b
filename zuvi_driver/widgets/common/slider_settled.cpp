#include "widgets/common/slider_settled.hpp"

#include <QSlider>
#include <memory>
#include <optional>
#include <utility>

void onSliderSettled(QSlider* slider, std::function<void(int value)> settled) {
  // The value the slider was taken at while it is held; a press on the
  // track is told before it moves the thumb.
  auto takenAt = std::make_shared<std::optional<int>>();
  QObject::connect(slider, &QSlider::sliderPressed, slider, [slider, takenAt] { *takenAt = slider->value(); });
  QObject::connect(slider, &QSlider::valueChanged, slider, [slider, settled](int value) {
    if (!slider->isSliderDown()) settled(value);
  });
  QObject::connect(slider, &QSlider::sliderReleased, slider, [slider, takenAt, settled] {
    const std::optional<int> taken = std::exchange(*takenAt, std::nullopt);
    if (taken && *taken != slider->value()) settled(slider->value());
  });
}
