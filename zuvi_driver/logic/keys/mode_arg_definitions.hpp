#pragma once
// The key modes a key can be given, each with its stored argument spec
// (ARGS~NAME, see key_arg_parser.hpp), and the display words of each spec
// that are replaced by texts of the current language.
#include <QString>
#include <array>
#include <span>
#include <string_view>

#include "l10n/l10n_wrap.hpp"

struct ModeArgDefinition {
  int mode;
  std::u16string_view spec;
};

// Table order is the order of the mode list. Script modes (64 to 127, 240)
// share entry 64; mode 31 (advanced key) has no entry.
extern const std::array<ModeArgDefinition, 23> kModeArgDefinitions;

// The mode whose entry a mode uses, or nothing.
const ModeArgDefinition* modeArgDefinition(int mode);

// One piece of a replacement text: a text of the current language or a fixed
// text.
struct SpecTextPart {
  QString (AppL10nGetters::*getter)() const = nullptr;
  std::u16string_view literal;
};

// A display word of one mode's spec and its replacement, the parts joined
// without spaces.
struct SpecWord {
  int mode;
  std::u16string_view word;
  std::array<SpecTextPart, 3> parts;
};

// The words of one entry (by its mode), in replacement order.
std::span<const SpecWord> specWordsOf(int entryMode);

// The replacement text of a word in the current language.
QString specWordText(const AppL10n& l10n, const SpecWord& word);

// Stands in mode 63's spec for the profile choices, which depend on the
// device's profile count.
inline constexpr std::u16string_view kProfileOptionPlaceholder = u"profile_option_placeholder";
