/*
 * Puts together the texts of the page's two questions and passes them, with the callback, to the
 * shared dialog helpers, whose dialog is returned.
 */
#include "pages/device_options/options_dialogs.hpp"

#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "widgets/common/confirm_dialog.hpp"

QDialog* showRebootPrompt(QWidget* parent, std::function<void(bool)> done) {
  return showRebootQuestion(parent, "rebootPrompt", AppL10n::of().reboot_device(), std::move(done));
}

QDialog* showUpgradeConfirm(QWidget* parent, const QString& choice, bool unsaved, std::function<void(bool)> done) {
  const AppL10n texts = AppL10n::of();
  // The choice stands on a line of its own above the warning; `unsaved` adds the tip below both.
  QString text = choice + QLatin1Char('\n') + texts.warningTitleText();
  if (unsaved) text += QLatin1Char('\n') + texts.exit_app_tip();
  return showConfirmation(parent, {.name = "upgradeConfirm", .title = texts.upgrade_firmware(), .text = text},
                          std::move(done));
}
