#include "widgets/page/device_page.hpp"

#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/short_message.hpp"

DevicePage::DevicePage(DeviceConfiguration& config, ConfigPage page, Reload reload, QWidget* parent)
    : QWidget(parent), config_(config), page_(page), reloadMode_(reload), title_(new QLabel), states_(new PageStateView([this] {
        this->reload();
      })) {
  // The page's class name, as the frame and the emulated program name pages.
  setObjectName(pageClassName(page));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(ui::kPageMargin, ui::kPageMargin, ui::kPageMargin, 0);
  column->setSpacing(ui::kSpaceM);
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setTextFormat(Qt::PlainText);
  QFont font = title_->font();
  font.setPixelSize(ui::kTypeHeadline);
  title_->setFont(font);
  column->addWidget(title_);
  column->addWidget(states_, 1);

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DevicePage::refreshTitle);
  refreshTitle();
  if (reload == Reload::onProfileChange)
    profileListener_ = config_.profile.listen(
        [this](const std::optional<int>& profile) {
          // Also the profile it read, when the device left it meanwhile (a
          // switch from here that its own profile key took back): the read
          // may have met the other profile.
          if (profile != loadedProfile_ || profileChanges() != loadedChanges_) this->reload();
        },
        /*invokeNow=*/false);
}

DevicePage::~DevicePage() {
  *open_ = false;
  if (profileListener_) profileListener_->cancel();
}

quint64 DevicePage::profileChanges() const { return config_.work().profiles()->stamp().changes; }

void DevicePage::reload() {
  ++generation_;
  loadedProfile_ = config_.profile.value();
  loadedChanges_ = profileChanges();
  states_->showLoading();
  if (loadTurnHeld_) {
    waitingLoad_ = generation_;
    return;
  }
  startLoad(generation_);
}

void DevicePage::startLoad(int generation) {
  const auto before = config_.work().earlierChangesWritten();
  if (before.is_ready()) {
    load(generation);
    return;
  }
  loadAfter(before, generation);
}

UiFlow DevicePage::loadAfter(zuvi::runtime::Task<void> earlierWork, int generation) {
  co_await onUi(std::move(earlierWork), this);
  if (!isCurrent(generation)) co_return;
  if (loadTurnHeld_) {
    waitingLoad_ = generation;
    co_return;
  }
  // Writes asked for during the wait are not waited for: a writer kept busy
  // would hold the load for ever.
  load(generation);
}

void DevicePage::leave() {
  if (std::exchange(left_, true)) return;
  ++generation_;
  leaving();
}

DevicePage::LoadTurn::LoadTurn(DevicePage* page) : page_(page) { page->loadTurnHeld_ = true; }

DevicePage::LoadTurn::~LoadTurn() {
  if (!page_) return;
  page_->loadTurnHeld_ = false;
  const auto next = std::exchange(page_->waitingLoad_, std::nullopt);
  if (next && page_->isCurrent(*next)) page_->startLoad(*next);
}

void DevicePage::setContent(QWidget* content) { states_->setContent(content); }

void DevicePage::showContent(QWidget* content) { states_->showContent(content); }

void DevicePage::showFailure(const QString& message) { states_->showFailure(message); }

void DevicePage::writeFailed() {
  showShortMessage(this, AppL10n::of().fw_manual_device_comm_failed());
  reload();
}

LatestWinsWriter::PerProfile DevicePage::profileShown() {
  const auto track = config_.work().profiles();
  // The records a page of per-profile records shows are those of the
  // profile its load read: an edit of them belongs there, also when the
  // device was heard leaving it before the page could read the new one.
  const ProfileStamp madeOn =
      reloadMode_ == Reload::onProfileChange ? ProfileStamp{track, loadedChanges_} : track->stamp();
  auto dropped = [track, page = QPointer(this), screen = QPointer(window()), shown = config_.profile.value()] {
    const bool tell = track->firstToTellOfDrop();
    const QString text = AppL10n::of().key_edits_dropped();
    if (page && !page->left_) {
      if (tell) showShortMessage(page, text);
      // A page of per-profile records that still shows the profile the
      // writes were made on (a switch from here failed) reads the device
      // again; a profile change reads it anyway, and what another page
      // shows (a restore's progress) stays.
      if (page->reloadMode_ == Reload::onProfileChange && page->config_.profile.value() == shown) page->reload();
    } else if (tell && screen) {
      showShortMessage(screen, text);
    }
  };
  return {madeOn, std::move(dropped)};
}

void DevicePage::refreshTitle() { title_->setText(pageLabel(page_, AppL10n::of())); }
