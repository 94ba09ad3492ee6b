/*
 * Stacks three pages, of which one shows at a time. The loading page is added first and so shows
 * at the start; showContent or showFailure then switches the page and the reported state together.
 */
#include "widgets/key_options/device_read_area.hpp"

#include <QLabel>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "widgets/common/centred_text.hpp"

DeviceReadArea::DeviceReadArea(QWidget* content, QWidget* parent)
    : QStackedWidget(parent),
      content_(content),
      loading_(centredText("editorLoading")),
      failure_(centredText("editorReadFailure")) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A stack is as tall as its tallest page, shown or not.
  addWidget(loading_);
  addWidget(content_);
  addWidget(failure_);
  // Without a translation scope the texts stay as first set.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceReadArea::refreshTexts);
  refreshTexts();
}

void DeviceReadArea::showContent() {
  setCurrentWidget(content_);
  state_ = State::content;
}

void DeviceReadArea::showFailure() {
  setCurrentWidget(failure_);
  state_ = State::failed;
}

void DeviceReadArea::refreshTexts() {
  const AppL10n l10n = AppL10n::of();
  loading_->setText(l10n.loading());
  failure_->setText(l10n.fw_manual_device_comm_failed());
}
