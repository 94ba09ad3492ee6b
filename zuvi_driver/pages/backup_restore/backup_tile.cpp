/*
 * Paints a tile button by hand in the active theme's colours and works out how wide it must be for
 * its caption. captionFont() serves both the measuring in sizeHint() and the drawing in
 * paintEvent(), so the width reckoned is that of the text drawn.
 */
#include "pages/backup_restore/backup_tile.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"

BackupTile::BackupTile(QWidget* parent) : QAbstractButton(parent) {
  setFixedHeight(kSide);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

QFont BackupTile::captionFont() const {
  QFont caption = font();
  caption.setPixelSize(ui::kTypeTitle);
  return caption;
}

QSize BackupTile::sizeHint() const {
  // The caption wraps between words; its widest word sets the least width.
  const QFontMetrics metrics(captionFont());
  int widestWord = 0;
  for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widestWord = std::max(widestWord, textLineWidth(word, metrics));
  // paintEvent draws the text kSpaceXs inside each edge, so that is added on both sides, with a
  // pixel more each for rounding. A caption of short words keeps the side of 100.
  return {std::max(kSide, widestWord + 2 * (ui::kSpaceXs + 1)), kSide};
}

void BackupTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  QColor fill = colors.secondaryContainer;
  QColor ink = colors.onSecondaryContainer;
  // Disabled is tested before pressed, so a disabled tile stays grey whatever its down state.
  if (!isEnabled()) {
    fill = withOpacity(colors.onSurface, 0.12);
    ink = withOpacity(colors.onSurface, 0.38);
  } else if (isDown()) {
    fill = colors.primaryContainer;
    ink = colors.onPrimaryContainer;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.drawRoundedRect(box, ui::kRadiusL, ui::kRadiusL);
  if (isEnabled() && (underMouse() || hasFocus())) {
    // The hover and focus layer: the caption's colour, faint.
    p.setBrush(withOpacity(ink, 0.08));
    p.drawRoundedRect(box, ui::kRadiusL, ui::kRadiusL);
  }
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colors.primary, 2));
    // The 2 px pen straddles its path. One pixel further in, with the radius cut by the same
    // pixel, the ring's outer edge falls on the edge of the fill.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), ui::kRadiusL - 1, ui::kRadiusL - 1);
  }
  p.setFont(captionFont());
  p.setPen(ink);
  p.drawText(rect().adjusted(ui::kSpaceXs, ui::kSpaceXs, -ui::kSpaceXs, -ui::kSpaceXs),
             Qt::AlignCenter | Qt::TextWordWrap, text());
}
