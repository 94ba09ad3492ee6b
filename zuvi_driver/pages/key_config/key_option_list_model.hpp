#pragma once
// The rules of the key option panel, without widgets: the key mode the
// selected keys share, the editors their mode's arguments get and the bytes
// each one covers, how number arguments read and write their bytes, and what
// a mode change, a script choice or an edit writes into the selected
// bindings (in memory; the key page sends them to the device).
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "logic/keys/key_arg_layout.hpp"
#include "logic/keys/key_arg_parser.hpp"
#include "logic/keys/key_value_bytes.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace key_option_list {

using KeyData = zuvi::api::zuvi_device::structures::KeyData;

// One selected key: its index and its binding on the layer being edited, a
// window onto the page's key record (an edit changes the record).
struct SelectedKey {
  int index = 0;
  KeyData binding;
};

// The key mode of the selection: none when the first key's mode cannot be
// read; mixed when a later key's mode (or, for scripts, its script) differs.
struct CommonMode {
  std::optional<int> mode;
  bool mixed = false;
};
CommonMode commonMode(std::span<const SelectedKey> keys);

// The mode the mode drop-down shows: the common mode, or -1 when the keys
// differ or the device does not offer the mode (modes from 48 on need the
// extended mode list).
int shownMode(const CommonMode& common, bool extendedModes);

// The value bytes every key starts with in a mode chosen from the drop-down.
KeyValueBytes startValueOf(int mode);
// Sets every key to `mode` with its start value.
void setMode(std::span<const SelectedKey> keys, int mode);

// One argument's editor: the argument and the value bytes it covers.
struct ArgumentSlot {
  ParamOption argument;
  ArgPlace place;
};
// The editors of `spec`'s arguments in byte order, as many as the key
// argument layout places in the mode's bytes. An argument that would read
// past the four value bytes (a script's own spec may ask for it) ends the
// list with `error`.
struct ArgumentPlan {
  QList<ArgumentSlot> placed;
  std::optional<QString> error;
};
ArgumentPlan planArguments(const ParamParseResult& spec, int mode);

// The range a number argument accepts (mode 10's u8, a repeat count, starts
// at 1).
std::pair<std::int64_t, std::int64_t> numberRange(ParamType type, int mode);

// The first selected key's value bytes.
KeyValueBytes valueOf(const KeyData& binding);

// Stores the low 8 bits of bytes[j] at offset + j of every key's value
// bytes, leaving the others; nothing when they would end beyond the mode's
// bytes (mode 240's script byte stays).
void writeData(std::span<const SelectedKey> keys, int mode, const std::vector<int>& bytes, int offset);

// The script drop-down of a script binding: one item per script slot,
// named by the slot's name (its spec's display name when the name is an
// argument spec, "Scripts n" when empty). `spec` is the chosen script's own
// argument spec, when its name is one.
struct ScriptChoice {
  std::vector<std::pair<int, QString>> items;
  std::optional<int> selected;
  std::optional<ParamParseResult> spec;
};
ScriptChoice scriptChoice(const QStringList& names, std::optional<int> index, const QString& scriptsText);
// The script the first key runs, or nothing.
std::optional<int> scriptIndexOf(const KeyData& binding);
// Binds every key to script `index`, keeping its argument bytes.
void setScriptIndex(std::span<const SelectedKey> keys, int index);

}  // namespace key_option_list
