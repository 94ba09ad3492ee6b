#pragma once
// Shared by the localization tests.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_keys.g.hpp"

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A QApplication for one test case (every case runs in a process of its own).
class TestApp {
 public:
  TestApp() : app_(argc_, argv_) {}

 private:
  int argc_ = 1;
  char name_[10] = "l10n_test";
  char* argv_[2] = {name_, nullptr};
  QApplication app_;
};

inline std::shared_ptr<const AppLocalizations> table(const char* code) {
  return AppLocalizations::forLanguage(QString::fromLatin1(code));
}

// The text of any key: a plain key answers its text, a placeholder key its
// text with `values` set in.
inline std::optional<QString> textOf(const AppLocalizations& t, const QString& key,
                                     const QStringList& values = {}) {
  for (const auto& k : kPlainTextKeys)
    if (key == QLatin1String(k.key)) return (t.*k.fromTable)();
  for (const auto& k : kPlaceholderTextKeys)
    if (key == QLatin1String(k.key)) return k.fromTable(t, values);
  return std::nullopt;
}
