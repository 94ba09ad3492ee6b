/*
 * Passes each later language change to the localisation scope; the destructor cancels the
 * listener, which captures this.
 */
#include "app/program_language.hpp"

#include "l10n/app_locale.hpp"

ProgramLanguage::ProgramLanguage() {
  localeListener_ = AppLocale::locale.listen(
      [this](const std::optional<QLocale>& value) { scope_.setLocale(value); }, /*invokeNow=*/false);
}

ProgramLanguage::~ProgramLanguage() { localeListener_->cancel(); }
