/*
 * Offers the device's profiles in two forms, a scrollable row of buttons and a dropdown. Both
 * report a choice through a callback and do not change the profile themselves. What they show
 * comes from two sources: the profile state they listen to, and a picked profile handed in while a
 * switch is on its way. A language change builds the labels again and then reapplies that state.
 */
#include "pages/configuration_frame/profile_selector.hpp"

#include <QHBoxLayout>
#include <QScrollBar>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/profile_button.hpp"

ProfileButtons::ProfileButtons(DeviceConfiguration& config, std::function<void(int)> onPick, QWidget* parent)
    : QScrollArea(parent), config_(config), onPick_(std::move(onPick)) {
  setObjectName(QStringLiteral("profileButtons"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Lets the bar behind show through, as does the row's own setting in rebuild().
  viewport()->setAutoFillBackground(false);
  rebuild();
  profileListener_ = config_.profile.listen([this](const auto&) { follow(); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ProfileButtons::rebuild);
}

// The listener captures this object, so it is cancelled before the object goes.
ProfileButtons::~ProfileButtons() { profileListener_->cancel(); }

// Makes a whole new row, because the labels carry the translated word. Setting it on the scroll
// area deletes the old row with its buttons, so the list of pointers is refilled here too.
void ProfileButtons::rebuild() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);
  buttons_.clear();
  const QString label = AppL10n::of().profile();
  for (int i = 0; i < config_.profileCount(); ++i) {
    // Indices start at 0 and labels at 1: the callback gets 0 for the button numbered 1.
    auto* button = new ProfileButton(label + QStringLiteral(" %1").arg(i + 1), false, [this, i] { onPick_(i); });
    button->setObjectName(QStringLiteral("profile%1").arg(i));
    button->setFocusPolicy(Qt::NoFocus);
    // Tabs and the stretches around them share the spare room alike; a tab
    // stops growing at its full width and the stretches centre the row.
    layout->addWidget(button, 1);
    buttons_.push_back(button);
  }
  layout->addStretch(1);
  setWidget(row);
  row->setAutoFillBackground(false);  // setWidget fills it: the bar shows through
  // Room for the scroll bar under the tabs: it never covers them.
  setFixedHeight(row->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
  // The new buttons all start unselected, so the selection and the pending mark are set again.
  follow();
}

void ProfileButtons::showPicked(std::optional<int> picked) {
  picked_ = picked;
  follow();
}

// Keeps the device's profile selected and marks the picked one separately. On profile 0 with 2
// picked, button 0 is selected and button 2 is on its way; when the device reports 2, button 2
// becomes selected and loses the mark, even if the pick is not cleared yet.
void ProfileButtons::follow() {
  // Until a profile is known, the first one counts as selected.
  const int selected = config_.profile.value().value_or(0);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setSelected(int(i) == selected);
    buttons_[i]->setOnItsWay(picked_ == int(i) && int(i) != selected);
  }
}

ProfileDropdown::ProfileDropdown(DeviceConfiguration& config, std::function<void(int)> onPick, QWidget* parent)
    : QWidget(parent), config_(config) {
  setObjectName(QStringLiteral("profileDropdown"));
  // Starts without options; refreshTexts() below fills them in along with the label.
  dropdown_ = new DropDownSingleSelection(QString(), shown(), std::move(onPick), {});
  dropdown_->setFixedWidth(kWidth);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(ui::kSpaceS, ui::kSpaceS, ui::kSpaceS, ui::kSpaceS);
  layout->addWidget(dropdown_);
  refreshTexts();
  profileListener_ = config_.profile.listen([this](const auto&) { follow(); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ProfileDropdown::refreshTexts);
}

ProfileDropdown::~ProfileDropdown() { profileListener_->cancel(); }

void ProfileDropdown::showPicked(std::optional<int> picked) {
  picked_ = picked;
  follow();
}

// Unlike the buttons, the dropdown has one value to show, so a pick takes precedence over the
// device's profile. On profile 0 with 2 picked it shows 2, and once the pick is cleared it shows
// the device's profile again, or 0 while that is unknown.
int ProfileDropdown::shown() const { return picked_.value_or(config_.profile.value().value_or(0)); }

void ProfileDropdown::follow() { dropdown_->setValue(shown()); }

void ProfileDropdown::refreshTexts() {
  const QString label = AppL10n::of().profile();
  std::vector<DropdownOption> options;
  for (int i = 0; i < config_.profileCount(); ++i) options.emplace_back(i, label + QStringLiteral(" %1").arg(i + 1));
  dropdown_->setLabel(label);
  // The value goes in with the new options, so a language change keeps the current choice.
  dropdown_->setOptions(std::move(options), shown());
}
