#include "themes/slider_track_press.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The slider's parts as its style lays them out now.
struct SliderParts : QSlider {
  static QStyleOptionSlider optionOf(const QSlider* slider) {
    QStyleOptionSlider option;
    (slider->*&SliderParts::initStyleOption)(&option);
    return option;
  }
  static QRect rectOf(const QSlider* slider, QStyle::SubControl part) {
    const QStyleOptionSlider option = optionOf(slider);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
  }
};

// The value whose thumb would stand centred on `at`, on the slider's step.
int valueUnder(const QSlider* slider, QPoint at) {
  const QRect groove = SliderParts::rectOf(slider, QStyle::SC_SliderGroove);
  const QRect thumb = SliderParts::rectOf(slider, QStyle::SC_SliderHandle);
  const bool horizontal = slider->orientation() == Qt::Horizontal;
  const int length = horizontal ? thumb.width() : thumb.height();
  const int from = horizontal ? at.x() - groove.x() : at.y() - groove.y();
  const int span = (horizontal ? groove.width() : groove.height()) - length;
  // The thumb's middle as the slider takes it when it drags the thumb.
  const int middle = (length - 1) / 2;
  const int value = QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), from - middle, span,
                                                    SliderParts::optionOf(slider).upsideDown);
  const int step = std::max(1, slider->singleStep());
  const int snapped = slider->minimum() + int(std::lround(double(value - slider->minimum()) / step)) * step;
  return std::clamp(snapped, slider->minimum(), slider->maximum());
}

// One filter for every guarded slider.
class TrackPressFilter final : public QObject {
 public:
  static TrackPressFilter& instance() {
    static TrackPressFilter filter;
    return filter;
  }

  // Only a guarded slider is watched; it is whole while the mouse reaches
  // it, though not while it is destroyed (and still hears its last events).
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: return pressed(static_cast<QSlider*>(watched), static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove: return moved(static_cast<QSlider*>(watched), static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease: taken_.reset(); return false;
      default: return false;
    }
  }

 private:
  // Where the pointer took hold of a thumb, and the value it stood at.
  struct Taken {
    QPointer<QSlider> slider;
    QPoint at;
    int value;
  };

  bool pressed(QSlider* slider, const QMouseEvent* press) {
    taken_.reset();
    const QPoint at = press->position().toPoint();
    if (press->button() != Qt::LeftButton || press->buttons() != Qt::LeftButton || !slider->isEnabled() ||
        slider->minimum() == slider->maximum())
      return false;
    if (SliderParts::rectOf(slider, QStyle::SC_SliderHandle).contains(at)) {
      taken_ = Taken{slider, at, slider->value()};
      return false;
    }
    // Held before it moves: the move belongs to the drag this press starts.
    slider->setSliderDown(true);
    slider->setSliderPosition(valueUnder(slider, at));
    taken_ = Taken{slider, at, slider->sliderPosition()};
    // The slider takes hold of its thumb through a press on its middle, a
    // step's fraction from the press at most.
    const QPoint thumb = SliderParts::rectOf(slider, QStyle::SC_SliderHandle).center();
    QMouseEvent hold(QEvent::MouseButtonPress, thumb, slider->mapToGlobal(thumb), Qt::LeftButton, Qt::LeftButton,
                     press->modifiers());
    QApplication::sendEvent(slider, &hold);
    return true;
  }

  bool moved(QSlider* slider, const QMouseEvent* move) {
    if (!taken_ || taken_->slider != slider || !slider->isSliderDown() || move->position().toPoint() != taken_->at)
      return false;
    slider->setSliderPosition(taken_->value);
    return true;
  }

  std::optional<Taken> taken_;
};

}  // namespace

namespace slider_track_press {

void guard(QWidget* widget) {
  if (qobject_cast<QSlider*>(widget)) widget->installEventFilter(&TrackPressFilter::instance());
}

void release(QWidget* widget) {
  if (qobject_cast<QSlider*>(widget)) widget->removeEventFilter(&TrackPressFilter::instance());
}

}  // namespace slider_track_press
