#include "pages/configuration_frame/side_menu_entry.hpp"

#include <QPainter>

#include "themes/status_colors.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/elided_text.hpp"

namespace {

constexpr int kRowHeight = 44;
constexpr int kIconSide = 22;
constexpr int kBadgeSide = 24;
constexpr int kGap = 12;

QFont rowFont(QFont font, bool bold) {
  font.setPixelSize(ui::kTypeBody);
  font.setBold(bold);
  return font;
}

}  // namespace

MenuEntry::MenuEntry(AppIcon icon, const QString& label, int indent, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), indent_(indent) {
  setText(label);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuEntry::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void MenuEntry::setBadge(bool shown) {
  badge_ = shown;
  update();
}

QSize MenuEntry::sizeHint() const {
  const QFontMetrics metrics(rowFont(font(), true));
  return {indent_ + kIconSide + kGap + metrics.horizontalAdvance(text()) + kGap + kBadgeSide + ui::kSpaceS,
          kRowHeight};
}

void MenuEntry::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  const QRectF row = QRectF(rect()).adjusted(ui::kSpaceXs, 2, -ui::kSpaceXs, -2);
  if (selected_ || hovered_) {
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? colors.secondaryContainer : withOpacity(colors.onSurface, 0.08));
    p.drawRoundedRect(row, row.height() / 2, row.height() / 2);
  }
  const QColor ink = selected_ ? colors.onSecondaryContainer : colors.onSurfaceVariant;
  const int iconTop = (height() - kIconSide) / 2;
  appIcon(icon_, ink).paint(&p, QRect(indent_, iconTop, kIconSide, kIconSide));
  const int textLeft = indent_ + kIconSide + kGap;
  const int textRight = width() - (badge_ ? kBadgeSide + kGap : 0) - ui::kSpaceS;
  p.setFont(rowFont(font(), selected_));
  p.setPen(selected_ ? colors.onSecondaryContainer : colors.onSurface);
  const QRect textBox(textLeft, 0, std::max(0, textRight - textLeft), height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             elidedText(this, p.fontMetrics(), text(), textBox.width()));
  if (badge_)
    appIcon(AppIcon::newReleases, colors.error)
        .paint(&p, QRect(width() - kBadgeSide - ui::kSpaceS, (height() - kBadgeSide) / 2, kBadgeSide, kBadgeSide));
}

void MenuEntry::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void MenuEntry::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

MenuSectionHeading::MenuSectionHeading(const QString& title, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setCheckable(true);
  setChecked(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuSectionHeading::sizeHint() const {
  const QFontMetrics metrics(rowFont(font(), true));
  return {ui::kSpaceM + metrics.horizontalAdvance(text()) + kGap + kIconSide + ui::kSpaceS, kRowHeight};
}

void MenuSectionHeading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  p.setFont(rowFont(font(), true));
  p.setPen(colors.onSurface);
  const QRect textBox(ui::kSpaceM, 0, width() - ui::kSpaceM - kIconSide - 2 * ui::kSpaceS, height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             elidedText(this, p.fontMetrics(), text(), textBox.width()));
  // The chevron points down while the section is open, right while folded.
  const QRect chevron(width() - kIconSide - ui::kSpaceS, (height() - kIconSide) / 2, kIconSide, kIconSide);
  p.save();
  p.translate(chevron.center());
  if (!expanded()) p.rotate(-90);
  p.translate(-chevron.center());
  appIcon(AppIcon::expandMore, colors.onSurfaceVariant).paint(&p, chevron);
  p.restore();
}

SaveButton::SaveButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  QFont medium = font();
  medium.setPixelSize(ui::kTypeBody);
  medium.setWeight(QFont::Medium);
  setFont(medium);
}

void SaveButton::setUnsaved(bool unsaved) {
  unsaved_ = unsaved;
  update();
}

QColor SaveButton::ink() const {
  const auto& theme = Themes::active();
  return unsaved_ ? unsavedChangesColor(theme.dark) : theme.colors.primary;
}

QSize SaveButton::sizeHint() const {
  return {ui::kSpaceL + kIconSide + ui::kSpaceS + fontMetrics().horizontalAdvance(text()) + ui::kSpaceL,
          ui::kControlHeight};
}

void SaveButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = pill.height() / 2;
  QColor fill = colors.surfaceContainerLow;
  if (isDown())
    fill = withOpacity(colors.primary, 0.12);
  else if (underMouse())
    fill = withOpacity(colors.primary, 0.08);
  p.setPen(QPen(colors.outlineVariant, 1));
  p.setBrush(fill);
  p.drawRoundedRect(pill, radius, radius);
  const QColor color = ink();
  const int contentWidth = kIconSide + ui::kSpaceS + fontMetrics().horizontalAdvance(text());
  const int left = (width() - contentWidth) / 2;
  appIcon(AppIcon::save, color).paint(&p, QRect(left, (height() - kIconSide) / 2, kIconSide, kIconSide));
  p.setPen(color);
  p.drawText(QRect(left + kIconSide + ui::kSpaceS, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
