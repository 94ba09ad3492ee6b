#include "widgets/common/slider_settled.hpp"

#include <QSlider>
#include <memory>
#include <utility>

void onSliderSettled(QSlider* slider, std::function<void(int value)> settled) {
  auto movedWhileDown = std::make_shared<bool>(false);
  QObject::connect(slider, &QSlider::sliderPressed, slider, [movedWhileDown] { *movedWhileDown = false; });
  QObject::connect(slider, &QSlider::valueChanged, slider, [slider, movedWhileDown, settled](int value) {
    if (slider->isSliderDown())
      *movedWhileDown = true;
    else
      settled(value);
  });
  QObject::connect(slider, &QSlider::sliderReleased, slider, [slider, movedWhileDown, settled] {
    if (std::exchange(*movedWhileDown, false)) settled(slider->value());
  });
}
