#pragma once
// The display language of the whole program, from its start until it has
// ended: the localisation scope and the language the user picks
// (AppLocale::locale). It outlives the window, because what runs after the
// window is gone (a calibration's cancel writing its keys back, the ending
// window, a failure told at the end) still speaks the user's language.
#include <QLocale>
#include <optional>

#include "l10n/l10n_scope.hpp"
#include "services/state/state_data.hpp"

class ProgramLanguage {
 public:
  ProgramLanguage();
  ~ProgramLanguage();
  ProgramLanguage(const ProgramLanguage&) = delete;
  ProgramLanguage& operator=(const ProgramLanguage&) = delete;

 private:
  L10nScope scope_;
  StateData<QLocale>::Listener localeListener_;
};
