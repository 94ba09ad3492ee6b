/*
 * Paints the rows of the side menu and its Save button by hand from the active theme, so a repaint
 * is enough to pick up new colours. The setters only store state and ask for a repaint; the paint
 * handlers derive colours, fonts and positions from that state each time. Menu rows measure their
 * labels in the bold font even while they draw in the regular one, so selecting an entry moves
 * neither its line breaks nor its width. The size hints add up the same icon, gap and text widths
 * that the paint handlers lay out, so a change to one side needs the same change in the other.
 */
#include "pages/configuration_frame/side_menu_entry.hpp"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

#include "themes/status_colors.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/text_width.hpp"

namespace {

// Dense rows, so that a keyboard's whole menu (developer pages too) fits an
// 800 px high window.
constexpr int kRowHeight = 36;
constexpr int kHeadingHeight = 32;
// A label too long for its row takes a second line at this pitch, which
// keeps both lines inside the row.
constexpr int kLinePitch = 16;
// Also the side of the heading's chevron and of the Save button's icon and busy sign.
constexpr int kIconSide = 22;
constexpr int kBadgeSide = 24;
constexpr int kGap = 12;

// Works on a copy of the font, so the widget's own font stays as it was.
QFont rowFont(QFont font, bool bold) {
  font.setPixelSize(ui::kTypeBody);
  font.setBold(bold);
  return font;
}

// `text` in at most two lines of `width` pixels, broken at a word boundary
// as the bold font of the selected entry needs it: the entry keeps its lines
// when selected. A second line may still be too long (the caller cuts it);
// a first word that is too long keeps the text on one line.
QStringList menuLines(const QString& text, const QFont& bold, int width) {
  if (textLineWidth(text, QFontMetrics(bold)) <= width) return {text};
  QTextLayout layout(text, bold);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  // Only the first line is laid out: where it ends is the one break needed, and the rest of the
  // text becomes the second line whatever its length.
  QTextLine first = layout.createLine();
  first.setLineWidth(width);
  layout.endLayout();
  const int length = first.textLength();
  // Word wrap never splits a word, so a first word that is too long shows up as a natural width
  // above `width`. The length test avoids an empty second line when the first one took the whole
  // text.
  if (first.naturalTextWidth() > width || length >= text.size()) return {text};
  // The line's length counts the space at the break; trimming drops it from both parts.
  return {text.left(length).trimmed(), text.mid(length).trimmed()};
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

// The badge changes minimumSizeHint(), so the layout has to be told as well; sizeHint() reserves
// the badge's room at all times.
void MenuEntry::setBadge(bool shown) {
  badge_ = shown;
  updateGeometry();
  update();
}

QSize MenuEntry::sizeHint() const {
  const QFontMetrics metrics(rowFont(font(), true));
  return {indent_ + kIconSide + kGap + textLineWidth(text(), metrics) + kGap + kBadgeSide + ui::kSpaceS,
          kRowHeight};
}


// The side menu takes its fixed width from the widest of these. With an indent of 40 the label
// starts at 40 + 22 + 12 = 74, and a badge adds 24 + 12 = 36 after the word.
QSize MenuEntry::minimumSizeHint() const {
  // Room for the label's longest word, bold as when selected: the rest wraps.
  const int word = widestUnbreakable(text(), QFontMetrics(rowFont(font(), true)));
  return {indent_ + kIconSide + kGap + word + (badge_ ? kBadgeSide + kGap : 0) + ui::kSpaceS, kRowHeight};
}

void MenuEntry::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  // Two pixels off the top and bottom leave a 32 px pill in a 36 px row, so the fills of
  // neighbouring rows do not touch.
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
  // A row narrower than its fixed parts gives 0 here, not a negative width.
  const int textWidth = std::max(0, textRight - textLeft);
  // Broken with the bold font whatever the state, while the cut below measures with the font
  // really drawn. There is at least one line, so last() is valid.
  QStringList lines = menuLines(text(), rowFont(font(), true), textWidth);
  lines.last() = elidedText(this, p.fontMetrics(), lines.last(), textWidth);
  const int pitch = std::min(kLinePitch, p.fontMetrics().lineSpacing());
  // Centres the lines as one block. With a font height of 17, two lines take 16 + 17 = 33 px and
  // start at (36 - 33) / 2 = 1, so they end at 34, inside the row.
  const int blockHeight = int(lines.size() - 1) * pitch + p.fontMetrics().height();
  int top = (height() - blockHeight) / 2;
  for (const QString& line : lines) {
    p.drawText(QRect(textLeft, top, textWidth, p.fontMetrics().height()), Qt::AlignVCenter | Qt::AlignLeft, line);
    top += pitch;
  }
  if (badge_)
    appIcon(AppIcon::newReleases, colors.error)
        .paint(&p, QRect(width() - kBadgeSide - ui::kSpaceS, (height() - kBadgeSide) / 2, kBadgeSide, kBadgeSide));
}

// The hover state is kept by hand and each change repaints the row, as paintEvent() fills it from
// `hovered_`.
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

// Starts checked, which matches the entries below it being visible at first; the menu ties their
// visibility to toggled() only afterwards.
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
  return {ui::kSpaceM + textLineWidth(text(), metrics) + kGap + kIconSide + ui::kSpaceS, kHeadingHeight};
}

void MenuSectionHeading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  p.setFont(rowFont(font(), true));
  p.setPen(colors.onSurface);
  // Ends one kSpaceS before the chevron, which itself stands kSpaceS off the right edge.
  const QRect textBox(ui::kSpaceM, 0, width() - ui::kSpaceM - kIconSide - 2 * ui::kSpaceS, height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             elidedText(this, p.fontMetrics(), text(), textBox.width()));
  // The chevron points down while the section is open, right while folded.
  const QRect chevron(width() - kIconSide - ui::kSpaceS, (height() - kIconSide) / 2, kIconSide, kIconSide);
  p.save();
  // Moves the origin to the chevron's centre so that it turns in place; -90 degrees is
  // counter-clockwise, from down to right.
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
  // Makes Qt repaint the button when the pointer enters or leaves; paintEvent() reads underMouse()
  // and keeps no hover flag.
  setAttribute(Qt::WA_Hover);
  QFont medium = font();
  medium.setPixelSize(ui::kTypeBody);
  medium.setWeight(QFont::Medium);
  // Set on the widget itself, so that sizeHint() and paintEvent() measure the text with the same
  // font.
  setFont(medium);
}

void SaveButton::setUnsaved(bool unsaved) {
  unsaved_ = unsaved;
  update();
}

void SaveButton::setBusy(bool busy) {
  turn_.setRunning(busy);
  update();
}

QColor SaveButton::ink() const {
  const auto& theme = Themes::active();
  return unsaved_ ? unsavedChangesColor(theme.dark) : theme.colors.primary;
}

QSize SaveButton::sizeHint() const {
  return {ui::kSpaceL + kIconSide + ui::kSpaceS + textLineWidth(text(), fontMetrics()) + ui::kSpaceL,
          ui::kControlHeight};
}

void SaveButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  // One pixel inside the widget, so that the antialiased outline is not clipped at its edges.
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = pill.height() / 2;
  QColor fill = colors.surfaceContainerLow;
  // Pressed is tested first, as the pointer is usually over the button then too.
  if (isDown())
    fill = withOpacity(colors.primary, 0.12);
  else if (underMouse())
    fill = withOpacity(colors.primary, 0.08);
  p.setPen(QPen(colors.outlineVariant, 1));
  p.setBrush(fill);
  p.drawRoundedRect(pill, radius, radius);
  const QColor color = ink();
  // Icon and text are centred as one block. The busy sign takes the icon's box, so the text does
  // not shift when a save starts or ends.
  const int contentWidth = kIconSide + ui::kSpaceS + textLineWidth(text(), fontMetrics());
  const int left = (width() - contentWidth) / 2;
  const QRect iconBox(left, (height() - kIconSide) / 2, kIconSide, kIconSide);
  if (busy())
    paintBusyArc(p, iconBox, turn_.angle());
  else
    appIcon(AppIcon::save, color).paint(&p, iconBox);
  p.setPen(color);
  p.drawText(QRect(left + kIconSide + ui::kSpaceS, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
