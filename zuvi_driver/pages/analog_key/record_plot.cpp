/*
 * Lays out and paints the box from one set of measures: plotArea() takes frame, padding, titles
 * and label gutter off the widget, and travelY() maps a depth into what is left. The axes and
 * minimumSizeHint() repeat the same terms, so a margin changed in one place must be changed in the
 * others. The setters store their value and ask for a repaint where it shows; paintEvent() then
 * draws the frame, the axes, the samples or the quiet line, and the help text last, on top.
 */
#include "pages/analog_key/record_plot.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/analog_key_model.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr int kBoxHeight = 160;
constexpr int kFrame = 1;
constexpr int kPadding = ui::kSpaceS;
constexpr int kTickMark = ui::kSpaceXs;
constexpr int kArrowLength = ui::kSpaceM;
constexpr int kArrowHead = 3;
// Travel 0 is drawn 1 % below the plot's top and the full stroke 1 % above
// its bottom.
constexpr double kTravelMargin = 0.01;
// The plot keeps room for its three depth labels and the quiet line.
constexpr double kMinPlotLines = 4;
constexpr int kMinPlotWidth = 160;

// A 1-pixel line along `y` falls on one row of pixels.
double onPixelRow(double y) { return std::floor(y) + 0.5; }

// Three significant digits without trailing zeros: 4000 gives "4", 1700 gives "1.7".
QString depthLabel(int um) { return QString::number(um / 1000.0, 'g', 3); }

}  // namespace

RecordPlot::RecordPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("recordPlot"));
  // The height stays at that of sizeHint(), while the width takes what the layout offers.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont RecordPlot::axisFont() const {
  QFont made = font();
  made.setPixelSize(ui::kTypeCaption);
  return made;
}

QFont RecordPlot::quietFont() const {
  QFont made = font();
  made.setPixelSize(ui::kTypeBody);
  return made;
}

std::vector<int> RecordPlot::ticks() const { return {0, strokeUm_ / 2, strokeUm_}; }

// Measures the labels in use, so the plot's left edge can move with the stroke: the widest label
// rounded up, then a gap and the tick mark.
double RecordPlot::gutterWidth() const {
  const QFontMetricsF metrics(axisFont());
  double widest = 0;
  for (int um : ticks()) widest = std::max(widest, metrics.horizontalAdvance(depthLabel(um)));
  return std::ceil(widest) + ui::kSpaceXs + kTickMark;
}

// The depth axis's title sits above the plot, the time axis's below it; the
// depth labels are centred on their lines, so the plot keeps half a line
// clear of the title.
QRectF RecordPlot::plotArea() const {
  const double line = std::ceil(QFontMetricsF(axisFont()).height());
  const double left = kFrame + kPadding + gutterWidth();
  const double top = kFrame + kPadding + line + ui::kSpaceXs + std::ceil(line / 2);
  const double right = width() - kFrame - kPadding;
  const double bottom = height() - kFrame - kPadding - line - ui::kSpaceXs;
  // A widget smaller than its margins gives an empty rectangle instead of one with a negative
  // size.
  return {QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom))};
}

// With a stroke of 4000 and a plot 100 pixels high whose top is 50, travel 0 lands at 50 + 0 + 1 =
// 51, 2000 at 50 + 49 + 1 = 100 and 4000 at 50 + 98 + 1 = 149. Travel beyond the stroke is not
// clamped and lands lower still.
double RecordPlot::travelY(int um) const {
  const QRectF plot = plotArea();
  const double depth = double(um) / strokeUm_;
  return plot.top() + depth * plot.height() * (1 - 2 * kTravelMargin) + kTravelMargin * plot.height();
}

QSize RecordPlot::minimumSizeHint() const {
  const QFontMetricsF axis(axisFont());
  const double line = std::ceil(axis.height());
  const double plotHeight = kMinPlotLines * std::ceil(QFontMetricsF(quietFont()).height());
  // The same terms as in plotArea(): two title rows, two gaps and the half line, plus the room the
  // plot itself needs. If the two drift apart, the plot no longer gets the lines promised here.
  const double height = 2 * (kFrame + kPadding + ui::kSpaceXs) + 2 * line + std::ceil(line / 2) + plotHeight;
  // The time title also needs its gap and arrow; a long title in some language may widen the box
  // beyond kMinPlotWidth.
  const double titles = std::max(axis.horizontalAdvance(AppL10n::of().trigger_record_depth_axis()),
                                 axis.horizontalAdvance(AppL10n::of().trigger_record_time_axis()) + ui::kSpaceXs +
                                     kArrowLength);
  const double width = 2 * (kFrame + kPadding) + gutterWidth() + std::max<double>(kMinPlotWidth, titles);
  return {int(std::ceil(width)), std::max(kBoxHeight, int(std::ceil(height)))};
}

QSize RecordPlot::sizeHint() const { return {600, minimumSizeHint().height()}; }

void RecordPlot::setStrokeUm(int strokeUm) {
  // travelY() divides by the stroke, so zero and negative ones are refused and the previous one
  // stays.
  if (strokeUm == strokeUm_ || strokeUm <= 0) return;
  strokeUm_ = strokeUm;
  updateGeometry();  // the depth labels' width may change
  update();
}

void RecordPlot::setSamples(std::vector<std::uint16_t> samples, std::size_t start) {
  samples_ = std::move(samples);
  start_ = start;
  // While recording is off the new ring is only stored; setRecording(true) repaints with it.
  if (recording_) update();
}

void RecordPlot::setRecording(bool recording) {
  if (recording == recording_) return;
  recording_ = recording;
  update();
}

void RecordPlot::setHelpText(const QString& text) {
  if (text == help_) return;
  help_ = text;
  update();
}

bool RecordPlot::hasTravel() const {
  // False for an empty ring too, so the quiet line also shows before the first samples come.
  return std::any_of(samples_.begin(), samples_.end(), [](std::uint16_t sample) { return sample != 0; });
}

void RecordPlot::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setPen(QPen(colors.onSurface, kFrame));
  // A 1-pixel pen is centred on its path, so moving the path half a pixel inwards puts the frame
  // on the widget's outermost pixels.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const QRectF plot = plotArea();
  paintAxes(painter, plot);
  const AppL10n l10n = AppL10n::of();
  if (recording_ && hasTravel()) {
    paintSamples(painter);
  } else if (recording_ && help_.isEmpty()) {
    // Left out while a help text is set, because the two could overlap.
    painter.setFont(quietFont());
    painter.setPen(colors.onSurfaceVariant);
    // Between the zero line and the half-stroke line, clear of both.
    const QRectF upperHalf(QPointF(plot.left() + ui::kSpaceS, travelY(0) + 1),
                           QPointF(plot.right() - ui::kSpaceS, travelY(strokeUm_ / 2)));
    painter.drawText(upperHalf, Qt::AlignCenter | Qt::TextWordWrap, l10n.trigger_record_empty());
  }
  if (!help_.isEmpty()) {
    painter.setFont(font());
    painter.setPen(colors.error);
    // Taller than the plot, reaching up and down to the padding, so that a long text has more room
    // to wrap.
    const QRectF room(plot.left(), kFrame + kPadding, plot.width(), height() - 2 * (kFrame + kPadding));
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // The depth lines stop behind the text, so that it reads whole.
    const QRectF behind = painter.boundingRect(room, flags, help_).adjusted(-ui::kSpaceXs, 0, ui::kSpaceXs, 0);
    // Cut to the plot, so that the axis titles and depth labels outside it are not painted over.
    painter.fillRect(behind & plot, colors.surface);
    painter.drawText(room, flags, help_);
  }
}

// The zero line is solid and darker than the other depth lines, so the
// rest position reads as the graph's baseline rather than as its frame.
void RecordPlot::paintAxes(QPainter& painter, const QRectF& plot) const {
  const ColorScheme& colors = Themes::active().colors;
  const AppL10n l10n = AppL10n::of();
  const QFontMetricsF metrics(axisFont());
  const double line = std::ceil(metrics.height());
  painter.setFont(axisFont());

  const double axisX = onPixelRow(plot.left());
  painter.setPen(QPen(colors.outlineVariant, 1));
  painter.drawLine(QPointF(axisX, onPixelRow(travelY(0))), QPointF(axisX, onPixelRow(travelY(strokeUm_))));
  for (int um : ticks()) {
    const double y = onPixelRow(travelY(um));
    QPen pen(um == 0 ? colors.outline : colors.outlineVariant, 1);
    if (um != 0) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(QPen(colors.outline, 1));
    painter.drawLine(QPointF(plot.left() - kTickMark, y), QPointF(plot.left(), y));
    painter.setPen(colors.onSurfaceVariant);
    // The width works out to that of the widest label, since gutterWidth() reserved the gap and
    // the tick mark next to it.
    const QRectF label(kFrame + kPadding, y - line / 2, plot.left() - kTickMark - ui::kSpaceXs - kFrame - kPadding, line);
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, depthLabel(um));
  }

  painter.setPen(colors.onSurfaceVariant);
  painter.drawText(QRectF(kFrame + kPadding, kFrame + kPadding, width() - 2 * (kFrame + kPadding), line),
                   Qt::AlignLeft | Qt::AlignVCenter, l10n.trigger_record_depth_axis());
  // Time runs to the right: the newest sample is drawn last.
  const QRectF timeRow(plot.left(), plot.bottom() + ui::kSpaceXs, plot.width(), line);
  const double arrowEnd = timeRow.right();
  const double arrowStart = arrowEnd - kArrowLength;
  const double arrowY = onPixelRow(timeRow.center().y());
  // The text ends one gap before the arrow, which takes the last kArrowLength pixels of the row.
  painter.drawText(timeRow.adjusted(0, 0, -kArrowLength - ui::kSpaceXs, 0), Qt::AlignRight | Qt::AlignVCenter,
                   l10n.trigger_record_time_axis());
  painter.setPen(QPen(colors.onSurfaceVariant, 1));
  painter.drawLine(QPointF(arrowStart, arrowY), QPointF(arrowEnd, arrowY));
  painter.drawLine(QPointF(arrowEnd - kArrowHead, arrowY - kArrowHead), QPointF(arrowEnd, arrowY));
  painter.drawLine(QPointF(arrowEnd - kArrowHead, arrowY + kArrowHead), QPointF(arrowEnd, arrowY));
}

void RecordPlot::paintSamples(QPainter& painter) const {
  const std::size_t count = samples_.size();
  // A segment needs two samples; leaving here also keeps an empty ring from the modulo by zero
  // below.
  if (count < 2) return;
  const QRectF plot = plotArea();
  const TriggerColors palette = TriggerColors::of(Themes::active().colors);
  // The clip and the antialiasing must not carry over to the help text, which paintEvent() draws
  // with the same painter.
  painter.save();
  // A key pressed beyond the stroke it is set to stays inside the plot.
  painter.setClipRect(plot.adjusted(0, -kTickMark, 0, kTickMark));
  painter.setRenderHint(QPainter::Antialiasing);
  // Divided by the count, not by count − 1: 100 samples on 300 pixels are 3 apart, and the newest
  // lies at 297, one step short of the right edge.
  const auto pointOf = [&](std::size_t i, std::uint16_t sample) {
    return QPointF(plot.left() + double(i) * plot.width() / double(count), travelY(analog_key::sampleTravelUm(sample)));
  };
  // Unrolls the ring from its oldest sample: with four samples and start 3 the order is 3, 0, 1,
  // 2.
  QPointF previous = pointOf(0, samples_[start_ % count]);
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint16_t sample = samples_[(start_ + i) % count];
    const QPointF point = pointOf(i, sample);
    // Shaded before the line is drawn, so the segment lies on top of its own band.
    if (analog_key::sampleInBand(sample))
      painter.fillRect(QRectF(previous.x(), plot.top(), point.x() - previous.x(), plot.height()), palette.band);
    painter.setPen(QPen(palette.stateColor(analog_key::sampleState(sample)), 1));
    painter.drawLine(previous, point);
    previous = point;
  }
  painter.restore();
}
