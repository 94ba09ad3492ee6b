/*
 * Joins a styled slider, which paints a mark for each choice, with a row of captions that holds
 * the current number. Each change of position updates the number and then calls onMoved; onSettled
 * is called separately, through onSliderSettled, and carries no position. The owner therefore has
 * to keep the last position it got from onMoved.
 */
#include "pages/device_options/multisampling_slider.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/slider_settled.hpp"

namespace {
// Used by the style sheet and by the mark positions in paintEvent, which must agree for the handle
// to stop on the marks.
constexpr int kHandleSide = 16;
constexpr int kTickSide = 4;
}  // namespace

// A slider in the scheme's colours with one mark per choice.
class MultisamplingSlider::Track : public QSlider {
 public:
  Track() : QSlider(Qt::Horizontal) {
    const auto& c = Themes::active().colors;
    // The margin centres the handle on the groove: (4 - 16) / 2 = -6. It is written out, so it has
    // to follow any change of kHandleSide or of the groove's height. A radius of half the side
    // makes the handle round.
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                                 "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                                 "QSlider::handle:horizontal { background: %2; width: %3px; height: %3px;"
                                 " margin: -6px 0; border-radius: %4px; }")
                      .arg(c.secondaryContainer.name(), c.primary.name())
                      .arg(kHandleSide)
                      .arg(kHandleSide / 2));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The slider is painted first so that the marks lie on top of the groove. They would cover the
    // handle too, which is why the current step is left out below.
    QSlider::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // The handle's centre stays half a handle away from each end, so it travels the groove's width
    // less one handle. A groove of 216 with choices 0 to 4 has a span of 200 and marks at 8, 58,
    // 108, 158 and 208 from its left.
    const int span = groove.width() - kHandleSide;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Themes::active().colors.onSecondaryContainer);
    for (int step = minimum(); step <= maximum(); ++step) {
      if (step == value()) continue;  // under the handle
      const int x = groove.left() + kHandleSide / 2 +
                    QStyle::sliderPositionFromValue(minimum(), maximum(), step, span);
      p.drawEllipse(QPointF(x, groove.center().y() + 0.5), kTickSide / 2.0, kTickSide / 2.0);
    }
  }
};

MultisamplingSlider::MultisamplingSlider(int value, int range, std::function<void(int)> onMoved,
                                         std::function<void()> onSettled, QWidget* parent)
    : QWidget(parent), slider_(new Track), value_(new QLabel) {
  setObjectName(QStringLiteral("multisampling"));
  slider_->setObjectName(QStringLiteral("hkMultisampling"));
  // The range goes before the value because setValue clamps to the range in force, by default 0 to
  // 99.
  slider_->setRange(0, range);
  // QSlider's default page step of 10 would skip choices.
  slider_->setPageStep(1);
  slider_->setValue(value);
  value_->setObjectName(QStringLiteral("multisamplingValue"));
  // Set by hand, since valueChanged is not connected yet; for the same reason building the control
  // does not call onMoved.
  value_->setNum(value);

  const AppL10n texts = AppL10n::of();
  auto* speed = new QLabel(texts.speed());
  auto* accuracy = new QLabel(texts.accuracy());
  // Three equal columns, so that the value stands under the middle.
  auto* ends = new QGridLayout;
  ends->setContentsMargins(0, 0, 0, 0);
  const std::pair<QLabel*, Qt::Alignment> labels[] = {
      {speed, Qt::AlignLeft}, {value_, Qt::AlignHCenter}, {accuracy, Qt::AlignRight}};
  for (int column = 0; column < 3; ++column) {
    auto [label, alignment] = labels[column];
    label->setTextFormat(Qt::PlainText);
    QFont small = label->font();
    small.setPixelSize(ui::kTypeCaption);
    label->setFont(small);
    ends->addWidget(label, 0, column, alignment);
    ends->setColumnStretch(column, 1);
  }

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(slider_);
  column->addLayout(ends);

  connect(slider_, &QSlider::valueChanged, this, [this, onMoved = std::move(onMoved)](int position) {
    value_->setNum(position);
    onMoved(position);
  });
  // Hooked up after the handler above: Qt runs the slots of one signal in the order of their
  // connection, and onSettled counts on onMoved having passed the position.
  onSliderSettled(slider_, [onSettled = std::move(onSettled)](int) { onSettled(); });
}
