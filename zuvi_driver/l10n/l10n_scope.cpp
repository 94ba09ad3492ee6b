#include "l10n/l10n_scope.hpp"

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
  // The resolved locale is always supported, so the lookup cannot fail.
  localizations_ = lookupAppLocalizations(resolveLocale(locale_, systemLanguages_)).value();
}

void L10nScope::notifyChanged() { emit changed(); }

std::shared_ptr<const AppLocalizations> AppLocalizations::of() {
  return currentScope ? currentScope->localizations() : nullptr;
}
