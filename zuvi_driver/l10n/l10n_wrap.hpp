#pragma once
// The text-access layer: every visible text of the program is read here, by
// its text key.
//
// Each getter (one per key, from AppL10nGetters) looks at AppSettings::l10nMode
// at the moment of the call: `original` gives the key's text in the language
// table, `keyStr` the key itself and `custom` the text of the loaded custom
// translation file (the empty text when the file lacks the key). Nothing is
// cached: after a change of the mode or the custom texts, L10nScope::changed()
// tells the screens to read their texts again.
//
// Custom texts come from outside the program and must be shown as plain text,
// never as markup: QLabel and QMessageBox need setTextFormat(Qt::PlainText),
// tool tips go through Qt::convertFromPlainText; buttons, menus, item views and
// window titles always show plain text. The same holds for device names.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "l10n/l10n_wrap.g.hpp"
#include "l10n/replacement_pairs.hpp"

class QWidget;

// Raised by AppL10n::of() when there is no language table, i.e. outside the
// program's localisation scope (for instance after the application frame is
// gone). A caller that may run that late catches it.
class NoLanguageTable : public std::runtime_error {
 public:
  NoLanguageTable();
};

class AppL10n final : public AppL10nGetters {
 public:
  explicit AppL10n(std::shared_ptr<const AppLocalizations> localizations);

  // The text access of the current localisation scope (L10nScope).
  static AppL10n of();

  // The language code of the table, e.g. "en", whatever the display mode.
  QString localeName() const;

  // The custom text of `key` with each placeholder of `replaceMents` replaced
  // by its value; the empty text when the custom texts lack the key. The text
  // is scanned once from left to right, so a value is set in as it is even
  // when it holds a placeholder itself.
  static QString getCustom(const QString& key, const ReplacementPairs& replaceMents = {});

  // The texts of the last custom translation file loaded, by key; empty at
  // start.
  static const QHash<QString, QString>& customTranslations();

  // Lets the user pick a custom translation file and loads it; `onLoaded`
  // runs after the load and after every reload of the watched file, so the
  // caller can refresh the screens. The file dialog is modal to `parent`'s
  // window when one is given. Returns at once.
  static void loadCustomTranslations(std::function<void()> onLoaded, QWidget* parent = nullptr);

 protected:
  QString displayText(const QString& key, const ReplacementPairs& replacements,
                      const std::function<QString(const AppLocalizations&)>& fromTable) const override;

 private:
  friend class CustomTranslationLoader;  // the only writer of the custom texts
  static QHash<QString, QString>& customMap();

  std::shared_ptr<const AppLocalizations> localizations_;
};
