/*
 * Binds text lookups to one language table and decides at each lookup, by the global display mode,
 * whether the text comes from that table, from the custom texts or is the key itself. of() takes
 * the table from the current scope and shares its ownership, so an object that is kept goes on
 * reading the same table after a language change. The custom texts are one static map shared by
 * all objects.
 */
#include "l10n/l10n_wrap.hpp"

#include "services/settings/app_settings.hpp"

NoLanguageTable::NoLanguageTable()
    : std::runtime_error("No language table: the localisation scope does not exist") {}

AppL10n::AppL10n(std::shared_ptr<const AppLocalizations> localizations)
    : localizations_(std::move(localizations)) {}

AppL10n AppL10n::of() {
  auto table = AppLocalizations::of();
  if (!table) throw NoLanguageTable();
  return AppL10n(std::move(table));
}

QString AppL10n::localeName() const { return localizations_->localeName(); }

QHash<QString, QString>& AppL10n::customMap() {
  static QHash<QString, QString> texts;
  return texts;
}

const QHash<QString, QString>& AppL10n::customTranslations() { return customMap(); }

QString AppL10n::getCustom(const QString& key, const ReplacementPairs& replaceMents) {
  const auto found = customMap().constFind(key);
  // Custom mode passes this empty text on and does not fall back to the language table.
  if (found == customMap().constEnd()) return {};
  const QString& text = *found;

  // One pass: at each step the earliest placeholder wins (the first pair of the
  // list on a tie) and the scan goes on behind it in the stored text.
  QString result;
  qsizetype position = 0;
  for (;;) {
    qsizetype nearest = -1;
    const ReplacementPair* match = nullptr;
    for (const auto& pair : replaceMents) {
      // An empty placeholder would match at `position` without moving the scan on, and the loop
      // would not end.
      if (pair.first.isEmpty()) continue;
      const qsizetype at = text.indexOf(pair.first, position);
      if (at >= 0 && (nearest < 0 || at < nearest)) {
        nearest = at;
        match = &pair;
      }
    }
    if (!match) break;
    // With the text "a{x}b{y}" and the values 1 for {x} and 2 for {y}, the first round copies "a",
    // adds "1" and moves to position 4; the second gives "a1b2".
    result += QStringView(text).sliced(position, nearest - position);
    result += match->second;
    position = nearest + match->first.size();
  }
  result += QStringView(text).sliced(position);
  return result;
}

QString AppL10n::displayText(const QString& key, const ReplacementPairs& replacements,
                             const std::function<QString(const AppLocalizations&)>& fromTable) const {
  switch (AppSettings::l10nMode) {
    case L10nMode::custom:
      return getCustom(key, replacements);
    case L10nMode::keyStr:
      return key;
    case L10nMode::original:
      break;
  }
  return fromTable(*localizations_);
}
