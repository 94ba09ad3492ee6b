/*
 * Draws a push button as a pill and reports sizes that match the drawing, since both measure the
 * text with the same font and padding. The variant picks the fill and label colours, then the
 * disabled, pressed or hovered state adjusts them. After wrapWords, a layout asks heightForWidth
 * for the height, and the same test there and in paintEvent decides whether the label breaks. A
 * wrapped label is drawn without the icon.
 */
#include "widgets/common/themed_button.hpp"

#include <QPainter>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"

namespace {

// `base` under a state layer of `layer` (hover 8 %, press 12 %).
QColor over(const QColor& base, const QColor& layer, double opacity) {
  // A transparent base has no colour to mix with, so the layer itself is returned, translucent.
  if (base.alpha() == 0) return withOpacity(layer, opacity);
  // A linear mix, with 0.5 added for rounding: base 100 under layer 200 at 0.08 gives 108.
  auto mix = [opacity](int b, int l) { return int(b + (l - b) * opacity + 0.5); };
  return QColor(mix(base.red(), layer.red()), mix(base.green(), layer.green()), mix(base.blue(), layer.blue()));
}

constexpr int kIconSide = 18;
constexpr int kIconGap = 8;
// Above and below the lines of a wrapped label.
constexpr int kWrappedPadding = ui::kSpaceXs;
constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

ThemedButton::ThemedButton(const QString& text, ButtonVariant variant, bool compact, QWidget* parent)
    : QPushButton(text, parent), variant_(variant),
      padding_(compact || variant == ButtonVariant::text ? ui::kSpaceM - 4 : ui::kSpaceL) {
  QFont medium = font();
  medium.setPixelSize(ui::kTypeBody);
  medium.setWeight(QFont::Medium);
  setFont(medium);
  // Otherwise a push button in a dialog can become the default one and take Enter.
  setAutoDefault(false);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint when the pointer enters or leaves, which the hover colour needs.
  setAttribute(Qt::WA_Hover);
}

QSize ThemedButton::sizeHint() const {
  const int icon = leadingIcon_ ? kIconSide + kIconGap : 0;
  return {textLineWidth(text(), fontMetrics()) + icon + 2 * padding_, ui::kControlHeight};
}

QSize ThemedButton::minimumSizeHint() const {
  if (!wordWrap_) return sizeHint();
  return {widestUnbreakable(text(), fontMetrics()) + 2 * padding_, ui::kControlHeight};
}

void ThemedButton::wrapWords() {
  wordWrap_ = true;
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  // Layouts ask for heightForWidth only when the size policy carries this flag.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  updateGeometry();
}

bool ThemedButton::wraps(int width) const { return wordWrap_ && width < sizeHint().width(); }

int ThemedButton::heightForWidth(int width) const {
  if (!wraps(width)) return wordWrap_ ? ui::kControlHeight : QPushButton::heightForWidth(width);
  const QRect lines = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - 2 * padding_), QWIDGETSIZE_MAX),
                                                 kWrapFlags, text());
  return std::max(ui::kControlHeight, lines.height() + 2 * kWrappedPadding);
}

void ThemedButton::setLeadingIcon(AppIcon icon) {
  leadingIcon_ = icon;
  // The icon widens sizeHint by 26, so the layout has to ask again.
  updateGeometry();
  update();
}

void ThemedButton::paintEvent(QPaintEvent*) {
  const auto& c = Themes::active().colors;
  QColor fill, label;
  switch (variant_) {
    case ButtonVariant::raised: fill = c.surfaceContainerLow, label = c.primary; break;
    case ButtonVariant::filled: fill = c.primary, label = c.onPrimary; break;
    case ButtonVariant::text: fill = Qt::transparent, label = c.primary; break;
    case ButtonVariant::danger: fill = c.error, label = c.onError; break;
  }
  // The order matters: a disabled button under the pointer shows no hover, and a pressed one gets
  // the press layer alone.
  if (!isEnabled()) {
    fill = variant_ == ButtonVariant::text ? QColor(Qt::transparent) : withOpacity(c.onSurface, 0.12);
    label = withOpacity(c.onSurface, 0.38);
  } else if (isDown()) {
    fill = over(fill, label, 0.12);
  } else if (underMouse()) {
    fill = over(fill, label, 0.08);
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = pill.height() / 2;
  p.setPen(variant_ == ButtonVariant::raised && isEnabled() ? QPen(c.outlineVariant, 1) : Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(pill, radius, radius);
  // The focus ring shows once the keyboard moves the focus, as in browsers.
  if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    p.setPen(QPen(c.secondary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(pill.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  }
  p.setPen(label);
  if (wraps(width())) {
    // The same room and flags as in heightForWidth, so the lines break as they were measured.
    p.drawText(rect().adjusted(padding_, 0, -padding_, 0), kWrapFlags, text());
    return;
  }
  if (!leadingIcon_) {
    p.drawText(rect(), Qt::AlignCenter, text());
    return;
  }
  // The icon and the label, centred together.
  const int textWidth = textLineWidth(text(), fontMetrics());
  // Icon, gap and text form one block: at width 200 with a text of 74, 200 - 18 - 8 - 74 leaves
  // 100, so the block starts at 50.
  const int left = (width() - kIconSide - kIconGap - textWidth) / 2;
  appIcon(*leadingIcon_, label).paint(&p, QRect(left, (height() - kIconSide) / 2, kIconSide, kIconSide));
  p.drawText(QRect(left + kIconSide + kIconGap, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
