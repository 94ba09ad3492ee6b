/*
 * Paints and wires a column of buttons from which the user picks what kind of advanced key to
 * make. The menu creates one fixed-size button per menu position, and a click passes that button's
 * kind to the callback given to the constructor. The marked kind, if there is one, differs in
 * colours and cursor and has no click handler.
 */
#include "pages/advanced_key/advanced_key_menu.hpp"

#include <QAbstractButton>
#include <QPainter>
#include <QTextDocument>

#include "pages/advanced_key/kinds.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

using advanced_key::Kind;

constexpr int kButtonHeight = 90;
// The buttons start below the header and fit the panel: 62 + 4 * 90 = 422 of its 460 pixels.
constexpr int kFirstButton = 62;
constexpr QRect kTile(24, 15, 70, 60);
constexpr int kTitleLeft = 112;
constexpr int kKindIcon = 26;

// One kind: a tile with its icon over its short label, then its title.
class KindButton final : public QAbstractButton {
 public:
  KindButton(Kind kind, bool marked) : kind_(kind), marked_(marked) {
    setObjectName(QStringLiteral("kind_") + advanced_key::kindName(kind));
    setFixedSize(AdvancedKeyMenu::kWidth, kButtonHeight);
    setCursor(marked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const AppL10n l10n = AppL10n::of();
    setText(advanced_key::title(kind, l10n));
    // Escaping the text to HTML makes the tooltip rich text, which Qt wraps; a plain one would
    // stay on a single long line.
    setToolTip(Qt::convertFromPlainText(advanced_key::intro(kind, l10n)));
  }

  bool marked() const { return marked_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    const QColor tile = marked_ ? colors.primary : colors.secondary;
    const QColor onTile = marked_ ? colors.onPrimary : colors.onSecondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), marked_ ? colors.surface : colors.surfaceContainer);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(kTile, ui::kRadiusM, ui::kRadiusM);
    const QIcon icon = advanced_key::kindIcon(kind_, onTile);
    // Centred on the tile: centre 58 minus half of 26 puts the icon at x = 45. It covers y = 23 to
    // 48, clear of the label, which starts at y = 51.
    p.drawPixmap(kTile.center().x() - kKindIcon / 2, kTile.top() + 8,
                 icon.pixmap(QSize(kKindIcon, kKindIcon), devicePixelRatioF()));
    QFont small = font();
    small.setPixelSize(ui::kTypeCaption);
    small.setWeight(QFont::Bold);
    p.setFont(small);
    p.setPen(onTile);
    p.drawText(QRect(kTile.left(), kTile.top() + 36, kTile.width(), 18), Qt::AlignCenter,
               advanced_key::shortLabel(kind_));
    QFont titleFont = font();
    titleFont.setPixelSize(ui::kTypeTitle);
    titleFont.setWeight(QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(tile);
    p.drawText(QRect(kTitleLeft, 0, width() - kTitleLeft - ui::kSpaceS, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
  }

 private:
  Kind kind_;
  bool marked_;
};

}  // namespace

AdvancedKeyMenu::AdvancedKeyMenu(std::optional<Kind> marked, std::function<void(Kind)> onSelected,
                                 QWidget* parent)
    : WidgetContainer({}, kWidth, kHeight, parent) {
  setObjectName(QStringLiteral("advancedKeyMenu"));
  buildHeader(this, QPoint(32, 17), AppL10n::of().create_new());
  for (int position = 0; position < advanced_key::kKindCount; ++position) {
    const Kind kind = Kind(position);
    auto* button = new KindButton(kind, marked == kind);
    // The kind is captured by value, since the loop variable is gone by the time of a click.
    if (marked != kind) connect(button, &QAbstractButton::clicked, this, [onSelected, kind] { onSelected(kind); });
    place(button, QPoint(0, kFirstButton + position * kButtonHeight));
  }
}
