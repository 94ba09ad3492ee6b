#pragma once
// The script language as the editor highlights and completes it: its word
// groups (mnemonics, registers and the four kinds of key names), matched
// with letter case ignored. Built once, at first use.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "logic/scripts/ascii_key.hpp"

namespace script_editor {

enum class ZuviasmGroup {
  keyword,      // every mnemonic but END
  builtIn,      // the registers, CFG_ADDR and HE_KEY_LV left out
  hidKeys,      // keyboard usages
  hidMouse,     // mouse buttons
  hidModifier,  // modifier bits
  hidMedia,     // media keys
};

struct ZuviasmWords {
  ZuviasmGroup group;
  QStringList words;  // in table order
};

class ZuviasmLanguage {
 public:
  ZuviasmLanguage();
  QString name() const { return QStringLiteral("Zuvi Assembly"); }
  // In the order above.
  const QList<ZuviasmWords>& groups() const { return groups_; }
  // The group of a word (letter case ignored); nothing for other words.
  std::optional<ZuviasmGroup> groupOf(QStringView word) const;

 private:
  QList<ZuviasmWords> groups_;
  AsciiNameIndex<ZuviasmGroup> index_{true};
};

const ZuviasmLanguage& langZuviasm();

}  // namespace script_editor
