/*
 * Paints one rounded box with its label in the active scheme's colours, and finds the label for a
 * key binding through the key layout. The scheme is fetched at each paint, so the widget keeps no
 * colours of its own.
 */
#include "pages/advanced_key/label_box.hpp"

#include <QPainter>
#include <QTextDocument>

#include "logic/keys/key_layout.hpp"
#include "themes/themes.hpp"
#include "widgets/keyboard/key_text.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

LabelBox::LabelBox(QSize size, QString label, LabelBoxLook look, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), look_(look) {
  setFixedSize(size);
  // A tooltip may be read as rich text, so the label is escaped first: one like "<" still shows as
  // typed.
  if (!label_.isEmpty()) setToolTip(Qt::convertFromPlainText(label_));
}

void LabelBox::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, the 1-pixel frame falls on whole pixels instead of losing its
  // outer half at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(look_.border ? QPen(colors.primary, 1) : Qt::NoPen);
  p.setBrush(colors.surface);
  p.drawRoundedRect(box, look_.radius, look_.radius);
  if (label_.isEmpty()) return;
  QFont font = this->font();
  font.setWeight(QFont::Weight(look_.weight));
  const QRect room = rect().adjusted(3, 3, -3, -3);
  const FittedText fitted = fitKeyText(label_, font, look_.fontSize, room.size());
  p.setFont(fitted.font);
  p.setPen(colors.onSurface);
  p.drawText(room, Qt::AlignCenter, fitted.lines.join(QLatin1Char('\n')));
}

QString paletteLabel(const zuvi::api::zuvi_device::structures::KeyData& data) {
  const auto row = KeyLayout::devKeyData2KeyLayout(data);
  return row ? row->label : QString();
}
