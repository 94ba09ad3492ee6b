/*
 * Draws one colour with its label and turns mouse releases into the onTap and onMenu callbacks.
 * The setters just store the new value and ask for a repaint; the label is made from the colour
 * and format at each paint, so it cannot lag behind either.
 */
#include "pages/color_table/color_swatch.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr QSize kSwatchSize(80, 110);
constexpr int kLabelBottom = 8;
constexpr int kLabelLeft = 4;
}  // namespace

ColorSwatch::ColorSwatch(lighting::RgbColor color, lighting::ColorFormat format, QWidget* parent)
    : QWidget(parent), color_(color), format_(format) {
  // Its holder gives it its size: grown by a tenth under the pointer.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

QSize ColorSwatch::sizeHint() const { return kSwatchSize; }

void ColorSwatch::setColor(lighting::RgbColor color) {
  color_ = color;
  update();
}

void ColorSwatch::setFormat(lighting::ColorFormat format) {
  format_ = format;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn at its own size and scaled to the size it is given, label and all.
  p.scale(width() / double(kSwatchSize.width()), height() / double(kSwatchSize.height()));
  const QRect area(QPoint(0, 0), kSwatchSize);
  const auto& colors = Themes::active().colors;
  p.setPen(QPen(colors.outlineVariant, 1));
  p.setBrush(QColor(color_.r, color_.g, color_.b));
  // Half a pixel in, the 1 px outline lies within whole pixels and is not cut at the edge.
  const QRectF box = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(box, ui::kRadiusM, ui::kRadiusM);

  QFont font = p.font();
  font.setPixelSize(ui::kTypeCaption);
  p.setFont(font);
  const QString text = label();
  const QFontMetrics metrics(font);
  const bool centred = format_ == lighting::ColorFormat::hex;
  const QSize textSize = metrics.size(0, text);
  // A HEX text 50 wide gets a box of 50 + 2 * 4 = 58, placed at (80 - 58) / 2 = 11. The other
  // formats get the fixed width 80 - 2 * 4 = 72 at x = 4, however long their lines are. With a
  // text 12 high the box starts at 110 - 8 - 12 - 4 = 86 and is 16 high, so it ends 8 above the
  // bottom.
  const int labelWidth = centred ? textSize.width() + 2 * kLabelLeft : area.width() - 2 * kLabelLeft;
  const QRect labelBox(centred ? (area.width() - labelWidth) / 2 : kLabelLeft,
                       area.height() - kLabelBottom - textSize.height() - kLabelLeft, labelWidth,
                       textSize.height() + kLabelLeft);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(labelBox, ui::kRadiusS, ui::kRadiusS);
  p.setPen(Qt::white);
  p.drawText(labelBox.adjusted(kLabelLeft / 2, kLabelLeft / 2, 0, 0),
             centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop, text);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the swatch before the release counts as no click.
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton && onTap) onTap();
  if (event->button() == Qt::RightButton && onMenu) onMenu(event->globalPosition().toPoint());
}
