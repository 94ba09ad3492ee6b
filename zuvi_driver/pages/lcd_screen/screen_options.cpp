/*
 * Builds one tab button and one scrolling element list per layer, stored under the same index, so
 * that layerAt and tabOf convert between a layer and its button, list and stacked page. A click on
 * a tab runs choose, which switches the page and then restores that layer's selection. A click in
 * a list runs selected, which remembers the element under its list and passes it on to the page.
 */
#include "pages/lcd_screen/screen_options.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/lcd_screen/asset_layers.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/page/page_scroll_area.hpp"

using lcd_screen::layerAt;
using lcd_screen::tabOf;

ScreenOptions::ScreenOptions(Layers& layers, StateData<LcdDrawData>& selected, int fnLayers, Callbacks callbacks,
                             ScreenLayer initial, QWidget* parent)
    : QWidget(parent), selected_(selected), callbacks_(std::move(callbacks)), shown_(initial),
      pages_(new QStackedWidget) {
  setObjectName(QStringLiteral("screenOptions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  auto* tabRow = new QHBoxLayout;
  tabRow->setSpacing(0);
  for (int tab = 0; tab < lcd_screen::kLayerCount; ++tab) {
    const ScreenLayer layer = layerAt(tab);
    auto* button = new ProfileButton(QString(), layer == initial, [this, layer] { choose(layer); });
    button->setObjectName(QStringLiteral("layerTab%1").arg(tab));
    tabs_[std::size_t(tab)] = button;
    tabRow->addWidget(button);

    // The callback looks its list up in lists_ when it runs, because the pointer does not exist
    // yet while the list is being constructed.
    auto* list = new AssetLayers(
        layers[std::size_t(tab)], selected_, fnLayers,
        [this, tab](int index, const LcdDrawData& element) { this->selected(lists_[std::size_t(tab)], index, element); },
        [this, layer](int index, const LcdDrawData& element) { callbacks_.onDataChanged(layer, index, element); });
    list->setObjectName(QStringLiteral("layerList%1").arg(tab));
    lists_[std::size_t(tab)] = list;
    auto* scroll = newPageScrollArea();
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    pages_->addWidget(scroll);
  }
  column->addLayout(tabRow);
  // The layout makes pages_ a child of this widget, which then owns it; the stretch of 1 gives it
  // the spare height.
  column->addWidget(pages_, 1);
  pages_->setCurrentIndex(tabOf(initial));

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ScreenOptions::refreshTexts);
  refreshTexts();
}

void ScreenOptions::choose(ScreenLayer layer) {
  shown_ = layer;
  for (int tab = 0; tab < lcd_screen::kLayerCount; ++tab) tabs_[std::size_t(tab)]->setSelected(layerAt(tab) == layer);
  pages_->setCurrentIndex(tabOf(layer));
  const AssetLayers* list = this->list(layer);
  // The layer is reported before the selection, since onSelected passes an index without saying
  // which layer it belongs to.
  callbacks_.onLayerChanged(layer);
  const auto remembered = remembered_.find(list);
  // The index is looked up again because the list may have changed since the element was
  // remembered; a negative one clears the selection.
  const int position = remembered == remembered_.end() ? -1 : list->positionOf(remembered->second);
  if (position >= 0) {
    callbacks_.onSelected(position, remembered->second);
  } else {
    selected_.set(std::nullopt);
  }
}

void ScreenOptions::selected(const AssetLayers* list, int index, const LcdDrawData& element) {
  remembered_.insert_or_assign(list, element);
  callbacks_.onSelected(index, element);
}

void ScreenOptions::refreshTexts() {
  const AppL10n l10n = AppL10n::of();
  // The names stand in tab order, so a new layer needs its name here at the same index.
  const QString names[] = {l10n.bootup_screen(), l10n.main_screen(), l10n.sleep_screen()};
  for (int tab = 0; tab < lcd_screen::kLayerCount; ++tab) tabs_[std::size_t(tab)]->setText(names[tab]);
}
