#pragma once
// The localisation scope: the language table that every screen reads, held by
// the application frame for the whole run. The frame makes one scope; while it
// exists it is the current one, and AppLocalizations::of() and AppL10n::of()
// read its table. Screens connect to changed() and read their texts again.
// UI thread only.
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>

#include "l10n/app_localizations.hpp"

class L10nScope : public QObject {
  Q_OBJECT

 public:
  // Becomes the current scope. Until a language is picked, the language
  // follows `systemLanguages`, the system's preferred languages, best first.
  explicit L10nScope(QStringList systemLanguages = QLocale::system().uiLanguages(),
                     QObject* parent = nullptr);
  ~L10nScope() override;

  // The current scope, nullptr when there is none.
  static L10nScope* current();

  // The language the user picked, or none to follow the system again. Loads
  // the table of the resolved locale, and Qt's own texts in its language,
  // and emits changed(). Never stored.
  void setLocale(std::optional<QLocale> locale);
  const std::optional<QLocale>& locale() const { return locale_; }

  std::shared_ptr<const AppLocalizations> localizations() const { return localizations_; }

  // Emits changed(), for whoever changed the display mode or the custom texts.
  void notifyChanged();

 signals:
  // The language, the display mode or the custom texts changed: every text is
  // to be read again.
  void changed();

 private:
  void loadTable();
  void loadQtTexts(const QLocale& locale);

  QStringList systemLanguages_;
  std::optional<QLocale> locale_;
  std::shared_ptr<const AppLocalizations> localizations_;
  QTranslator qtTexts_;  // Qt's own texts in the resolved language
};
