/*
 * Maps locales to language tables through the bare language code, so de_AT and de_DE reach the
 * same table. resolveLocale applies the same support test that decides which languages count, and
 * its result is meant to be passed on to lookupAppLocalizations, which reports an unsupported
 * language as an error text.
 */
#include "l10n/locale_resolution.hpp"

namespace {

QString languageCode(const QLocale& locale) {
  return QLocale::languageToCode(locale.language());
}

// Language, then script and country where the locale has them, joined by
// underscores ("de", "de_AT", "zh_TW").
QString textForm(const QLocale& locale) {
  if (locale.language() == QLocale::C) return QStringLiteral("C");
  return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_'));
}

}  // namespace

bool isSupported(const QLocale& locale) {
  return AppLocalizations::supportedLanguages().contains(languageCode(locale));
}

zuvi::Result<std::shared_ptr<const AppLocalizations>, QString> lookupAppLocalizations(
    const QLocale& locale) {
  if (auto table = AppLocalizations::forLanguage(languageCode(locale))) return table;
  return zuvi::err(
      QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                     "This is likely an issue with the localizations generation tool. "
                     "Please report it with a small sample program and the configuration "
                     "of the table generator that was used.")
          .arg(textForm(locale)));
}

QLocale resolveLocale(const std::optional<QLocale>& picked, const QStringList& preferredLanguages) {
  // A picked locale without a table goes straight to the fallback below; the system's preferences
  // are not tried.
  if (picked) {
    if (isSupported(*picked)) return *picked;
  } else {
    for (const QString& tag : preferredLanguages) {
      const QLocale candidate(tag);
      // The whole candidate is returned, not just its language: if fr has no table but de has, the
      // tags fr-CA, de-AT give de_AT.
      if (isSupported(candidate)) return candidate;
    }
  }
  // Needs at least one supported language, since first() must not be called on an empty list.
  return QLocale(AppLocalizations::supportedLanguages().first());
}
