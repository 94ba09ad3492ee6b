/*
 * Fills its whole rectangle with the colour colorOf_ returns for the active scheme, and lets the
 * mouse through so that a widget beneath still gets its clicks.
 */
#include "pages/analog_key/legend_square.hpp"

#include <QPainter>
#include <utility>

#include "themes/themes.hpp"

LegendSquare::LegendSquare(int side, std::function<QColor(const ColorScheme&)> colorOf, QWidget* parent)
    : QWidget(parent), colorOf_(std::move(colorOf)) {
  setObjectName(QStringLiteral("legendSquare"));
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LegendSquare::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), colorOf_(Themes::active().colors)); }
