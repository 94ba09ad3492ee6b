#include "pages/analog_key/analog_key_record.hpp"

#include <QPainter>

#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/analog_key_model.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/switch_button.hpp"

namespace {

constexpr int kGraphHeight = 160;
// Travel 0 is drawn 1 % below the top and the full stroke 1 % above the
// bottom.
constexpr double kGraphMargin = 0.01;

}  // namespace

AnalogKeyRecord::AnalogKeyRecord(QWidget* parent) : QWidget(parent), switch_(new SwitchButton(this)) {
  setObjectName(QStringLiteral("triggerRecord"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMinimumHeight(kGraphHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  switch_->setObjectName(QStringLiteral("recordSwitch"));
  switch_->setCheckable(true);
  switch_->setChecked(true);
  switch_->setToolTip(AppL10n::of().trigger_record());
  switch_->move(ui::kSpaceXs, ui::kSpaceXs);
  connect(switch_, &QAbstractButton::toggled, this, [this] { update(); });
}

QSize AnalogKeyRecord::sizeHint() const { return {600, kGraphHeight}; }

bool AnalogKeyRecord::recording() const { return switch_->isChecked(); }

void AnalogKeyRecord::setStrokeUm(int strokeUm) {
  if (strokeUm == strokeUm_ || strokeUm <= 0) return;
  strokeUm_ = strokeUm;
  update();
}

void AnalogKeyRecord::setSamples(std::vector<std::uint16_t> samples, std::size_t start) {
  samples_ = std::move(samples);
  start_ = start;
  if (recording()) update();
}

void AnalogKeyRecord::setHelpText(const QString& text) {
  if (text == help_) return;
  help_ = text;
  update();
}

void AnalogKeyRecord::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setPen(QPen(colors.onSurface, 1));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  const std::size_t count = samples_.size();
  if (recording() && count > 1) {
    painter.setRenderHint(QPainter::Antialiasing);
    const TriggerColors palette = TriggerColors::of(colors);
    const double width = area.width();
    const double height = area.height();
    const auto pointOf = [&](std::size_t i, std::uint16_t sample) {
      const double depth = double(analog_key::sampleTravelUm(sample)) / strokeUm_;
      return QPointF(area.left() + double(i) * width / double(count),
                     area.top() + depth * height * (1 - 2 * kGraphMargin) + kGraphMargin * height);
    };
    QPointF previous = pointOf(0, samples_[start_ % count]);
    for (std::size_t i = 1; i < count; ++i) {
      const std::uint16_t sample = samples_[(start_ + i) % count];
      const QPointF point = pointOf(i, sample);
      if (analog_key::sampleInBand(sample))
        painter.fillRect(QRectF(previous.x(), area.top(), point.x() - previous.x(), height), palette.band);
      painter.setPen(QPen(palette.stateColor(analog_key::sampleState(sample)), 1));
      painter.drawLine(previous, point);
      previous = point;
    }
  }
  if (!help_.isEmpty()) {
    painter.setPen(colors.error);
    painter.drawText(area.adjusted(ui::kSpaceXl * 2, ui::kSpaceS, -ui::kSpaceS, -ui::kSpaceS),
                     Qt::AlignCenter | Qt::TextWordWrap, help_);
  }
}
