#include "pages/configuration_frame/side_menu.hpp"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/page_icons.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/focused_edit.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/waited_for_text.hpp"

using zuvi::runtime::Promise;

namespace {

constexpr int kGroupIndent = 40;
constexpr int kTopLevelIndent = 16;
// The blank after the last entry: it shrinks rather than make the list
// scroll.
constexpr int kListEnd = 64;
// The room kept above or below an entry scrolled into view.
constexpr int kRevealMargin = ui::kSpaceL;

QString headingOf(MenuGroup group, const AppL10n& l10n) {
  switch (group) {
    case MenuGroup::configuration:
    case MenuGroup::developer: return l10n.configuration();
    case MenuGroup::assets: return l10n.assets();
    case MenuGroup::topLevel: break;
  }
  return {};
}

const char* headingName(MenuGroup group) {
  switch (group) {
    case MenuGroup::configuration: return "configurationSection";
    case MenuGroup::assets: return "assetsSection";
    case MenuGroup::developer: return "developerSection";
    case MenuGroup::topLevel: break;
  }
  return "";
}

}  // namespace

SideMenu::SideMenu(DeviceConfiguration& config, ConfigPage selected, bool inDrawer, OnPageSelected onPageSelected,
                   OnSaved onSaved, QWidget* parent)
    : QWidget(parent),
      config_(config),
      selected_(selected),
      inDrawer_(inDrawer),
      onPageSelected_(std::move(onPageSelected)),
      onSaved_(std::move(onSaved)) {
  setObjectName(inDrawer ? QStringLiteral("drawerMenu") : QStringLiteral("sideMenu"));
  setFocusPolicy(Qt::NoFocus);
  build();
  if (!inDrawer) fitWidth();
  unsavedListener_ = DeviceList::hasUnsavedChanges.listen([this](const auto&) { refreshSaveButton(); });
  lineListener_ = config_.work().lineChanged.listen([this](const auto&) { refreshSaveProgress(); });
  connectionListener_ = config_.connectionInfo.listen([this](const auto&) { refreshBadge(); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &SideMenu::refreshTexts);
}

SideMenu::~SideMenu() {
  unsavedListener_->cancel();
  lineListener_->cancel();
  connectionListener_->cancel();
}

void SideMenu::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, ui::kSpaceXs, 0, ui::kSpaceS);
  column->setSpacing(ui::kSpaceS);

  scroll_ = new QScrollArea;
  QScrollArea* scroll = scroll_;
  scroll->setObjectName(QStringLiteral("sideMenuList"));
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setFocusPolicy(Qt::NoFocus);
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  scroll->setWidget(content);
  // The menu's own surface shows through.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  column->addWidget(scroll, 1);

  const AppL10n l10n = AppL10n::of();
  for (const MenuSection& section : sideMenuSections(config_.apiList(), config_.devMode())) {
    const bool grouped = section.group != MenuGroup::topLevel;
    QWidget* holder = content;
    QVBoxLayout* rows = list_;
    if (grouped) {
      auto* heading = new MenuSectionHeading(headingOf(section.group, l10n));
      heading->setObjectName(QString::fromLatin1(headingName(section.group)));
      list_->addWidget(heading);
      headings_[section.group] = heading;
      holder = new QWidget;
      rows = new QVBoxLayout(holder);
      rows->setContentsMargins(0, 0, 0, 0);
      rows->setSpacing(0);
      list_->addWidget(holder);
      connect(heading, &QAbstractButton::toggled, holder, &QWidget::setVisible);
    }
    for (ConfigPage page : section.pages) {
      auto* entry = new MenuEntry(pageIcon(page), pageLabel(page, l10n), grouped ? kGroupIndent : kTopLevelIndent);
      entry->setObjectName(pageClassName(page) + QStringLiteral("Entry"));
      entry->setSelected(page == selected_);
      connect(entry, &QAbstractButton::clicked, this, [this, page] { selectPage(page); });
      rows->addWidget(entry);
      entries_[page] = entry;
    }
  }
  list_->addSpacerItem(new QSpacerItem(0, kListEnd, QSizePolicy::Minimum, QSizePolicy::Preferred));
  list_->addStretch(1);

  save_ = new SaveButton(l10n.save());
  save_->setObjectName(QStringLiteral("saveButton"));
  connect(save_, &QAbstractButton::clicked, this, &SideMenu::save);
  column->addWidget(save_, 0, Qt::AlignHCenter);
  refreshSaveButton();
}

MenuEntry* SideMenu::entry(ConfigPage page) const {
  const auto found = entries_.find(page);
  return found == entries_.end() ? nullptr : found->second;
}

void SideMenu::setSelectedPage(ConfigPage page) {
  selected_ = page;
  for (auto& [entryPage, entry] : entries_) entry->setSelected(entryPage == page);
  revealSelected();
}

void SideMenu::revealSelected() {
  // After the pending layout: a menu just made or shown has no geometry yet.
  QTimer::singleShot(0, this, [this] {
    if (MenuEntry* shown = entry(selected_); shown && isVisible())
      scroll_->ensureWidgetVisible(shown, 0, kRevealMargin);
  });
}

void SideMenu::selectPage(ConfigPage page) {
  setSelectedPage(page);
  if (onPageSelected_) onPageSelected_(page);
}

void SideMenu::refreshTexts() {
  const AppL10n l10n = AppL10n::of();
  for (auto& [page, entry] : entries_) entry->setText(pageLabel(page, l10n));
  for (auto& [group, heading] : headings_) heading->setText(headingOf(group, l10n));
  save_->setText(l10n.save());
  refreshSaveProgress();
  if (!inDrawer_) fitWidth();
}

void SideMenu::fitWidth() {
  // Labels wrap to a second line; a word longer than the menu's row widens
  // the menu instead of being cut, the scroll bar's room included.
  int widest = 0;
  for (const auto& [page, entry] : entries_) widest = std::max(widest, entry->minimumSizeHint().width());
  setFixedWidth(std::max(kWidth, widest + scroll_->verticalScrollBar()->sizeHint().width()));
}

void SideMenu::refreshSaveButton() {
  const auto& unsaved = DeviceList::hasUnsavedChanges.value();
  save_->setUnsaved(unsaved && unsaved->count(config_.device().uuid) > 0);
}

void SideMenu::changeEvent(QEvent* event) {
  // Rows paint from the active theme: a new theme repaints them.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

void SideMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  revealSelected();
  // A save asked in the other layout's menu meanwhile.
  refreshSaveProgress();
}

void SideMenu::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Themes::active().colors.surfaceContainerLow);
}

void SideMenu::refreshBadge() {
  if (MenuEntry* options = entry(ConfigPage::deviceOption)) {
    const auto& info = config_.connectionInfo.value();
    options->setBadge(info && info->hasNewFirmware.has_value());
    if (!inDrawer_) fitWidth();
  }
}

void SideMenu::save() {
  // Save never takes the focus: the field that holds it hands its edit on
  // first, so that the save stores it.
  handOnFocusedEdit(this);
  QPointer<SideMenu> self(this);
  // The save stays possible while one runs; each answers for itself.
  config_.work().save().then([self](bool ok) {
    // Completes on the UI thread.
    if (self && self->onSaved_) self->onSaved_(ok);
  });
  refreshSaveProgress();
  // A save that has to wait says so at once, where the pointer is.
  if (!config_.work().lineIdle()) showSaveTip();
}

// The busy sign and the tip follow the device's work (lineChanged).
void SideMenu::refreshSaveProgress() {
  const DeviceWork& work = config_.work();
  const bool saving = work.saving();
  save_->setBusy(saving);
  QString tip;
  if (saving) {
    const AppL10n texts = AppL10n::of();
    // Once what went before is out, the save itself is on its way.
    tip = Qt::convertFromPlainText(work.lineIdle() ? texts.saving() : waitedForText(work, texts));
  }
  const QString shown = save_->toolTip();
  save_->setToolTip(tip);
  // The tip on screen follows what the save does, and goes with it.
  if (tip == shown || !QToolTip::isVisible() || QToolTip::text() != shown) return;
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    showSaveTip();
}

void SideMenu::showSaveTip() {
  QToolTip::showText(save_->mapToGlobal(QPoint(save_->width() / 2, save_->height())), save_->toolTip(), save_);
}
