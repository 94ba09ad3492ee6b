#include "pages/analog_key/draggable_levels.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

using analog_key::DraggableLevelsType;

constexpr int kEditorHeight = 200;
constexpr int kTopInset = 20;
constexpr int kScaleInset = 16;
constexpr double kEditorBarLeft = 2;
constexpr double kEditorBarWidth = 10;
constexpr double kLabelLeft = 30;

// The thumbs' labels: short and the same in every language.
std::pair<QString, QString> labelsOf(DraggableLevelsType pair) {
  switch (pair) {
    case DraggableLevelsType::pressRelease: return {QStringLiteral("Rel"), QStringLiteral("Trg")};
    case DraggableLevelsType::rapidTriggerBound: return {QStringLiteral("RT"), QStringLiteral("RT")};
    case DraggableLevelsType::rapidTriggerPressRelease: return {QStringLiteral("RT Trg"), QStringLiteral("RT Rel")};
  }
  return {};
}

struct Fills {
  QColor upper, middle, lower;
};

Fills fillsOf(DraggableLevelsType pair, const ColorScheme& colors) {
  const QColor released = colors.onTertiaryFixedVariant;
  const QColor pressed = colors.tertiaryFixedDim;
  switch (pair) {
    case DraggableLevelsType::pressRelease: return {released, Qt::transparent, pressed};
    case DraggableLevelsType::rapidTriggerBound: return {Qt::transparent, colors.primary, Qt::transparent};
    case DraggableLevelsType::rapidTriggerPressRelease: return {released, pressed, Qt::transparent};
  }
  return {};
}

}  // namespace

DraggableLevels::DraggableLevels(analog_key::AnalogKeyInfo2 record, DraggableLevelsType pair,
                                 std::function<void(std::optional<analog_key::DraggableLevelField>)> changed,
                                 std::function<void()> changeEnded, QWidget* parent)
    : QWidget(parent),
      record_(std::move(record)),
      pair_(pair),
      changed_(std::move(changed)),
      changeEnded_(std::move(changeEnded)) {
  setObjectName(pair == DraggableLevelsType::pressRelease        ? QStringLiteral("pressReleaseEditor")
                : pair == DraggableLevelsType::rapidTriggerBound ? QStringLiteral("rtBoundEditor")
                                                                 : QStringLiteral("rtLevelEditor"));
  setFixedSize(pair == DraggableLevelsType::rapidTriggerPressRelease ? 90 : 70, kEditorHeight);
  setCursor(Qt::SizeVerCursor);
}

double DraggableLevels::scalePixels() const { return height() - kTopInset - kScaleInset; }

double DraggableLevels::yOf(int um) const {
  const int stroke = analog_key::strokeUm(record_);
  return kTopInset + (stroke > 0 ? double(um) / stroke : 0) * scalePixels();
}

void DraggableLevels::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto [start, end] = analog_key::levelValues(pair_, record_);
  const int stroke = analog_key::strokeUm(record_);
  const QRectF bar(kEditorBarLeft, kTopInset, kEditorBarWidth, scalePixels());
  QPainterPath clip;
  clip.addRoundedRect(bar, 5, 5);
  painter.save();
  painter.setClipPath(clip);
  const Fills fills = fillsOf(pair_, colors);
  const double startY = yOf(std::min(start, stroke));
  const double endY = yOf(std::min(end, stroke));
  painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), startY - bar.top()), fills.upper);
  painter.fillRect(QRectF(bar.left(), startY, bar.width(), endY - startY), fills.middle);
  painter.fillRect(QRectF(bar.left(), endY, bar.width(), bar.bottom() - endY), fills.lower);
  painter.restore();
  painter.setPen(QPen(colors.outline, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bar, ui::kRadiusM, ui::kRadiusM);

  // Each thumb: a connector from its level on the bar to its label, the
  // start label above the level and the end label below it.
  const auto [startLabel, endLabel] = labelsOf(pair_);
  QFont font = painter.font();
  font.setPixelSize(ui::kTypeCaption);
  painter.setFont(font);
  const auto thumb = [&](double y, const QString& label, bool isStart, const QColor& line) {
    const double labelY = y + (isStart ? -10 : 10);
    painter.setPen(QPen(line, 1));
    painter.drawPolyline(QList<QPointF>{{kEditorBarLeft, y}, {18, y}, {24, labelY}, {kLabelLeft, labelY}});
    const QRectF box(kLabelLeft, labelY - 9, painter.fontMetrics().horizontalAdvance(label) + 8, 18);
    painter.setPen(QPen(colors.onSurface, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box, ui::kRadiusS, ui::kRadiusS);
    painter.drawText(box, Qt::AlignCenter, label);
  };
  thumb(startY, startLabel, true, colors.error);
  thumb(endY, endLabel, false, colors.tertiary);
}

void DraggableLevels::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [start, end] = analog_key::levelValues(pair_, record_);
  const double y = event->position().y();
  // The thumb whose label or level is nearer; the start label sits above
  // its level, the end label below.
  const bool startThumb = std::abs(y - (yOf(start) - 10)) <= std::abs(y - (yOf(end) + 10));
  drag_ = Drag{startThumb, y, startThumb ? start : end};
}

void DraggableLevels::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  const int value = analog_key::draggedValue(drag_->originValue, event->position().y() - drag_->originY, scalePixels(),
                                             analog_key::strokeUm(record_));
  const auto [start, end] = analog_key::moveThumb(drag_->startThumb, value, analog_key::levelValues(pair_, record_));
  const std::optional<analog_key::DraggableLevelField> moved = analog_key::applyLevels(pair_, record_, start, end);
  update();
  if (changed_) changed_(moved);
}

void DraggableLevels::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_) return;
  drag_.reset();
  if (changeEnded_) changeEnded_();
}
