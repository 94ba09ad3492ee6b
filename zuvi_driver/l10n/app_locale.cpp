/*
 * Keeps the picked language in one static value that setLocate replaces.
 */
#include "l10n/app_locale.hpp"

StateData<QLocale> AppLocale::locale;

void AppLocale::setLocate(std::optional<QLocale> picked) { locale.set(std::move(picked)); }
