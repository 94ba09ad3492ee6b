#include "l10n/l10n_scope.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "l10n/locale_resolution.hpp"

namespace {
L10nScope* currentScope = nullptr;
}  // namespace

L10nScope::L10nScope(QStringList systemLanguages, QObject* parent)
    : QObject(parent), systemLanguages_(std::move(systemLanguages)) {
  loadTable();
  currentScope = this;
}

L10nScope::~L10nScope() {
  if (currentScope == this) currentScope = nullptr;
}

L10nScope* L10nScope::current() { return currentScope; }

void L10nScope::setLocale(std::optional<QLocale> locale) {
  locale_ = std::move(locale);
  loadTable();
  emit changed();
}

void L10nScope::loadTable() {
  const QLocale resolved = resolveLocale(locale_, systemLanguages_);
  // The resolved locale is always supported, so the lookup cannot fail.
  localizations_ = lookupAppLocalizations(resolved).value();
  loadQtTexts(resolved);
}

void L10nScope::loadQtTexts(const QLocale& locale) {
  // Qt's own windows and menus (the file picker, a text field's context menu)
  // speak the same language, where Qt has its texts; English otherwise.
  // (A scope without an application has no such windows.)
  if (!QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(&qtTexts_);
  if (qtTexts_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts_);
}

void L10nScope::notifyChanged() { emit changed(); }

std::shared_ptr<const AppLocalizations> AppLocalizations::of() {
  return currentScope ? currentScope->localizations() : nullptr;
}
