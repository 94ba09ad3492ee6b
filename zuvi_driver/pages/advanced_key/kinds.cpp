/*
 * Maps each kind of advanced key to its texts, icon and object name, and each SOCD mode to its
 * name and description. The functions hold no state; translated texts come from the table passed
 * in, while short labels and object names are fixed strings. Three of the icons are drawn here by
 * small painter functions handed to paintedIcon, and mod-tap uses a ready one.
 */
#include "pages/advanced_key/kinds.hpp"

#include <QPainter>
#include <QPainterPath>

#include "widgets/common/icons.hpp"

namespace advanced_key {

namespace {

QPen kindPen(const QColor& color) { return QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The three drawings share one coordinate space, with their points between 2 and 22 on both axes;
// a new icon should keep to it to match them in size.
void drawBolt(QPainter& p, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF{{13, 2}, {5, 13.5}, {11, 13.5}, {9.5, 22}, {18, 10}, {12, 10}, {13, 2}});
}

void drawSwap(QPainter& p, const QColor& color) {
  p.setPen(kindPen(color));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(4, 8), QPointF(19, 8));
  p.drawPolyline(QPolygonF{{15, 4}, {19, 8}, {15, 12}});
  p.drawLine(QPointF(5, 16), QPointF(20, 16));
  p.drawPolyline(QPolygonF{{9, 12}, {5, 16}, {9, 20}});
}

void drawSwitchOn(QPainter& p, const QColor& color) {
  p.setPen(kindPen(color));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 7, 20, 10), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The knob sits at x 17, right of the track's middle at 12, which makes the switch read as on.
  p.drawEllipse(QPointF(17, 12), 3.2, 3.2);
}

}  // namespace

QString shortLabel(Kind kind) {
  // There is no default case, so compilers that check enum switches can warn when a new kind is
  // not handled. The return below covers values outside the enum.
  switch (kind) {
    case Kind::dks: return QStringLiteral("DKS");
    case Kind::modTap: return QStringLiteral("MT");
    case Kind::socd: return QStringLiteral("SOCD");
    case Kind::toggleKey: return QStringLiteral("TK");
  }
  return {};
}

QString title(Kind kind, const AppL10n& l10n) {
  switch (kind) {
    case Kind::dks: return l10n.dks();
    case Kind::modTap: return l10n.mod_tap();
    case Kind::socd: return l10n.socd();
    case Kind::toggleKey: return l10n.toggle_key();
  }
  return {};
}

QString intro(Kind kind, const AppL10n& l10n) {
  switch (kind) {
    case Kind::dks: return l10n.dks_intro();
    case Kind::modTap: return l10n.mod_tap_intro();
    case Kind::socd: return l10n.socd_intro();
    case Kind::toggleKey: return l10n.toggle_key_intro();
  }
  return {};
}

QIcon kindIcon(Kind kind, const QColor& color) {
  switch (kind) {
    case Kind::dks: return paintedIcon(drawBolt, color);
    case Kind::modTap: return appIcon(AppIcon::touch, color);
    case Kind::socd: return paintedIcon(drawSwap, color);
    case Kind::toggleKey: return paintedIcon(drawSwitchOn, color);
  }
  return {};
}

// These names identify controls and are not shown text, so they stay the same in every language.
QString kindName(Kind kind) {
  switch (kind) {
    case Kind::dks: return QStringLiteral("dks");
    case Kind::modTap: return QStringLiteral("modTap");
    case Kind::socd: return QStringLiteral("socd");
    case Kind::toggleKey: return QStringLiteral("toggleKey");
  }
  return {};
}

QString socdModeName(int mode, const AppL10n& l10n) {
  // The mode is a plain int, so the default case catches values outside 0 to 4. A new mode needs a
  // case here and in socdModeDescription, and a higher kSocdModes.
  switch (mode) {
    case 0: return l10n.socd_0();
    case 1: return l10n.socd_1();
    case 2: return l10n.socd_2();
    case 3: return l10n.socd_3();
    case 4: return l10n.socd_4();
    default: return {};
  }
}

QString socdModeDescription(int mode, const AppL10n& l10n) {
  switch (mode) {
    case 0: return l10n.socd_0_desc();
    case 1: return l10n.socd_1_desc();
    case 2: return l10n.socd_2_desc();
    case 3: return l10n.socd_3_desc();
    case 4: return l10n.socd_4_desc();
    default: return {};
  }
}

}  // namespace advanced_key
