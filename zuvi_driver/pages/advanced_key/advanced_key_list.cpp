/*
 * Shows the bindings as tiles in a scrolling panel and reports taps on a tile or its bin through
 * two callbacks. The constructor builds the tiles once from the bindings it is given, and nothing
 * here adds or drops one later, so a removal reaches the display only through a new list. Painted
 * parts look up the theme's colours at each paint, while child widgets carry theirs in a palette
 * that restyle() renews. The scroll area follows the panel's width but keeps a fixed height.
 */
#include "pages/advanced_key/advanced_key_list.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "logic/advanced_keys/socd.hpp"
#include "pages/advanced_key/kinds.hpp"
#include "pages/advanced_key/label_box.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icons.hpp"

namespace {

using advanced_key::Kind;

constexpr QSize kTileSize(340, 50);
constexpr int kTileSpacing = 18;
constexpr int kRowSpacing = 29;
constexpr QPoint kTilesAt(41, 54);
constexpr int kTilesHeight = 390;
constexpr int kTilesMargin = 50;  // the panel is that much wider than the tiles' area
constexpr int kListKeyBox = 32;
constexpr int kListIcon = 18;

// A tile's kind cell: the kind's icon over its short label.
class KindCell final : public QWidget {
 public:
  explicit KindCell(Kind kind) : kind_(kind) { setFixedSize(40, 44); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor ink = Themes::active().colors.onSecondaryContainer;
    QPainter p(this);
    // Asks for the pixmap at the screen's pixel ratio so that it stays sharp on scaled displays.
    // The icon ends at 20, two pixels above the label's rectangle.
    p.drawPixmap((width() - kListIcon) / 2, 2,
                 advanced_key::kindIcon(kind_, ink).pixmap(QSize(kListIcon, kListIcon), devicePixelRatioF()));
    QFont font = this->font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 22, width(), 18), Qt::AlignCenter, advanced_key::shortLabel(kind_));
  }

 private:
  Kind kind_;
};

// One binding. A tap anywhere but on its bin opens it.
class BindingTile final : public QAbstractButton {
 public:
  BindingTile(const std::shared_ptr<AdvancedKeyInfo>& info, Kind kind, const AdvancedKeyList::OnBinding& onRemove) {
    setObjectName(QStringLiteral("bindingTile"));
    setFixedSize(kTileSize);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::kSpaceS, 0, ui::kSpaceXs, 0);
    row->setSpacing(ui::kSpaceS);

    auto* layer = new QLabel(QStringLiteral("Fn %1").arg(info->fnLayer));
    layer->setObjectName(QStringLiteral("tileLayer"));
    layer->setFixedWidth(42);
    QFont bold = layer->font();
    bold.setBold(true);
    layer->setFont(bold);
    row->addWidget(layer);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("tileBar"));
    bar->setFixedSize(2, 35);
    bar->setAutoFillBackground(true);
    row->addWidget(bar);
    row->addWidget(new KindCell(kind));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tileContent"));
    content->setFixedWidth(150);
    auto* keys = new QHBoxLayout(content);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(2);
    // Decided by the record's type, not by the kind passed in: this one shows the name of its mode
    // in place of key boxes.
    if (const auto* socd = dynamic_cast<const SOCD*>(info.get())) {
      auto* mode = new QLabel(advanced_key::socdModeName(socd->socdMode(), AppL10n::of()));
      mode->setObjectName(QStringLiteral("tileSocdMode"));
      // Keeps the label from reading markup into the name.
      mode->setTextFormat(Qt::PlainText);
      mode->setWordWrap(true);
      keys->addWidget(mode);
    } else {
      // Four boxes for dks, two for modTap and one for the other kinds. A position without a
      // function still gets a box, with an empty label, so the later ones keep their places.
      const int shown = kind == Kind::dks ? 4 : kind == Kind::modTap ? 2 : 1;
      for (int i = 0; i < shown; ++i) {
        const auto function = info->binding.key_data(std::uint64_t(i));
        auto* box = new LabelBox(QSize(kListKeyBox, kListKeyBox), function ? paletteLabel(*function) : QString(),
                                 LabelBoxLook{});
        box->setObjectName(QStringLiteral("tileKey"));
        keys->addWidget(box);
      }
      keys->addStretch();
    }
    row->addWidget(content);
    row->addStretch();

    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("tileRemove"));
    remove->setAutoRaise(true);
    remove->setIcon(appIcon(AppIcon::remove, Themes::active().colors.onSecondaryContainer));
    remove->setIconSize(QSize(20, 20));
    remove->setCursor(Qt::PointingHandCursor);
    // The bin is a button of its own and takes the click, so the tile's clicked signal, which
    // opens the binding, stays silent. The handler holds a shared pointer, which keeps the binding
    // alive as long as the connection.
    connect(remove, &QToolButton::clicked, this, [info, onRemove] { onRemove(info); });
    row->addWidget(remove);
    restyle();
  }

 protected:
  // QAbstractButton leaves its painting to the subclass, so the tile's background comes from here
  // alone; the children draw on top of it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Themes::active().colors.secondaryContainer);
    p.drawRoundedRect(rect(), ui::kRadiusM, ui::kRadiusM);
  }
  void changeEvent(QEvent* event) override {
    // A palette change is the cue to fetch the active theme's colours again. restyle() sets
    // palettes on the children only, so it does not set off this event on the tile again.
    if (event->type() == QEvent::PaletteChange) restyle();
    QAbstractButton::changeEvent(event);
  }

 private:
  void restyle() {
    const ColorScheme& colors = Themes::active().colors;
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, colors.onSecondaryContainer);
    // The thin bar fills itself with the Window colour, while labels write with WindowText, so
    // both roles get the same ink.
    ink.setColor(QPalette::Window, colors.onSecondaryContainer);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setPalette(ink);
    if (auto* content = findChild<QWidget*>(QStringLiteral("tileContent"))) content->setPalette(ink);
  }
};

}  // namespace

AdvancedKeyList::AdvancedKeyList(const advanced_key::Bindings& bindings, OnBinding onSelected, OnBinding onRemove,
                                 QWidget* parent)
    : WidgetContainer({}, std::nullopt, kHeight, parent) {
  setObjectName(QStringLiteral("advancedKeyList"));
  buildHeader(this, QPoint(47, 19), AppL10n::of().active_advanced_keys());
  tiles_ = new QWidget;
  tiles_->setObjectName(QStringLiteral("bindingTiles"));
  auto* flow = new FlowLayout(kTileSpacing, kRowSpacing, tiles_);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& info : bindings) {
    const auto kind = advanced_key::kindOf(*info);
    // A binding that kindOf() cannot place gets no tile.
    if (!kind) continue;
    auto* tile = new BindingTile(info, *kind, onRemove);
    // The tile's own handler also keeps a shared pointer, so the binding handed to onSelected is
    // still there at the tap.
    connect(tile, &QAbstractButton::clicked, this, [info, onSelected] { onSelected(info); });
    flow->addWidget(tile);
  }
  if (bindings.empty()) {
    auto* empty = new QLabel(AppL10n::of().no_advanced_keys());
    empty->setObjectName(QStringLiteral("noAdvancedKeys"));
    empty->setWordWrap(true);
    flow->addWidget(empty);
  }
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("bindingScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // QScrollArea turns the widget's background fill on in this call, so it can only be switched off
  // afterwards.
  scroll_->setWidget(tiles_);
  // The panel's own fill shows through.
  tiles_->setAutoFillBackground(false);
  scroll_->resize(kTileSize.width(), kTilesHeight);
  place(scroll_, kTilesAt);
  // The narrowest panel is 340 + 50 = 390, which leaves the scroll area exactly one tile wide.
  // resizeEvent() uses scroll_, so the area has to exist before a resize can reach this class.
  setMinimumWidth(kTileSize.width() + kTilesMargin);
}

QList<QWidget*> AdvancedKeyList::tiles() const {
  QList<QWidget*> shown;
  // Finds the tiles by the object name BindingTile gives itself, as the class is local to this
  // source file; if the two names differ, the result is empty.
  for (auto* tile : tiles_->findChildren<QAbstractButton*>(QStringLiteral("bindingTile"))) shown.append(tile);
  return shown;
}

void AdvancedKeyList::resizeEvent(QResizeEvent* event) {
  WidgetContainer::resizeEvent(event);
  logDebug(QStringLiteral("constraints.maxWidth: %1").arg(width()));
  // A panel of 800 gives an area of 750. It starts at 41, so 9 of the 50 pixels remain on its
  // right. Below 390 the area stops shrinking, so a tile is never squeezed.
  scroll_->resize(std::max(kTileSize.width(), width() - kTilesMargin), kTilesHeight);
}
