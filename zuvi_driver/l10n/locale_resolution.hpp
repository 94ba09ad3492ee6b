#pragma once
// Which language table the screens read. Only the language code counts: every
// country, script or regional variant of a supported language gets that
// language's one table.
#include <QLocale>
#include <QStringList>
#include <memory>
#include <optional>

#include "l10n/app_localizations.hpp"
#include "zuvi/result.hpp"

// True when the locale's language has a table.
bool isSupported(const QLocale& locale);

// A new table for the locale's language, or the error text that names the
// unsupported locale.
zuvi::Result<std::shared_ptr<const AppLocalizations>, QString> lookupAppLocalizations(
    const QLocale& locale);

// The locale to show: the picked one, or while none is picked the first of the
// system's preferred languages (BCP 47 tags, best first) that is supported.
// English, the first supported language, when there is no such locale.
QLocale resolveLocale(const std::optional<QLocale>& picked, const QStringList& preferredLanguages);
