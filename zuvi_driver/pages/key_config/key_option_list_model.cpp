/*
 * Reads the selected bindings to decide what the option panel shows, and writes mode, script and
 * argument changes back into them. commonMode feeds shownMode, whose result picks the spec that
 * planArguments divides over the value bytes; writeData later stores an edit at the offset planned
 * there. Nothing is kept between calls: the state lives in the bindings passed in. Mode and value
 * are optional when read, so unreadable ones are handled at each use.
 */
#include "pages/key_config/key_option_list_model.hpp"

#include <limits>
#include <vector>

#include "logic/keys/script_key_binding.hpp"

namespace key_option_list {

namespace {

constexpr int kFirstExtendedMode = 48;
constexpr int kDelimitedPasswordMode = 8;
constexpr int kRepeatMode = 10;
constexpr int kValueBytes = 4;

std::optional<int> modeOf(const KeyData& binding) {
  const auto mode = binding.key_mode();
  if (!mode) return std::nullopt;
  return int(*mode);
}

}  // namespace

KeyValueBytes valueOf(const KeyData& binding) {
  const auto bytes = binding.key_val();
  return bytes ? keyValueBytes(*bytes) : KeyValueBytes{};
}

std::optional<int> scriptIndexOf(const KeyData& binding) {
  const auto mode = modeOf(binding);
  if (!mode || !ScriptKeyBinding::isScriptMode(*mode)) return std::nullopt;
  const auto bytes = binding.key_val();
  if (!bytes) return std::nullopt;
  return ScriptKeyBinding::scriptIndex(*mode, *bytes);
}

CommonMode commonMode(std::span<const SelectedKey> keys) {
  CommonMode common;
  if (keys.empty()) return common;
  common.mode = modeOf(keys.front().binding);
  if (!common.mode) return common;
  const bool script = ScriptKeyBinding::isScriptMode(*common.mode);
  std::optional<int> scriptIndex;
  for (const SelectedKey& key : keys) {
    // The first key supplied the common mode, so it is recognised by its address and not compared
    // with itself.
    if (&key != &keys.front() && modeOf(key.binding) != common.mode) {
      common.mixed = true;
      break;
    }
    if (!script) continue;
    const auto index = scriptIndexOf(key.binding);
    // Keys before the first that runs a script are passed over.
    if (!scriptIndex) {
      scriptIndex = index;
      continue;
    }
    // Once a script is known, a key without a readable one counts as different: scripts none, 2, 2
    // are not mixed, but 2, none and 2, 3 are.
    if (index != scriptIndex) {
      common.mixed = true;
      break;
    }
  }
  return common;
}

int shownMode(const CommonMode& common, bool extendedModes) {
  if (!common.mode || common.mixed) return -1;
  // Mode 47 is shown on any device, mode 48 only where the extended modes are offered.
  if (*common.mode >= kFirstExtendedMode && !extendedModes) return -1;
  return *common.mode;
}

KeyValueBytes startValueOf(int mode) {
  // Mode 8 starts as 0, 0, 2, 0 and mode 10 as 0, 0, 0, 10; the others start with four zeros.
  return {0, 0, std::uint8_t(mode == kDelimitedPasswordMode ? 2 : 0), std::uint8_t(mode == kRepeatMode ? 10 : 0)};
}

void setMode(std::span<const SelectedKey> keys, int mode) {
  const KeyValueBytes start = startValueOf(mode);
  for (const SelectedKey& key : keys) {
    key.binding.key_mode(std::uint8_t(mode));
    // The old value is replaced whole, because its bytes were arguments of the previous mode and
    // would be read as arguments of the new one.
    key.binding.key_val(std::vector<std::uint8_t>(start.begin(), start.end()));
  }
}

ArgumentPlan planArguments(const ParamParseResult& spec, int mode) {
  ArgumentPlan plan;
  // One past the last byte used so far, which is where the first argument left out would begin.
  int end = 0;
  for (const ArgPlace& place : ArgLayout::place(spec.options, mode)) {
    plan.placed.append({spec.options[place.option], place});
    end = place.offset + place.width;
  }
  if (plan.placed.size() < spec.options.size()) {
    const ParamOption& next = spec.options[plan.placed.size()];
    const int width = ArgLayout::byteWidth(next);
    // Being left out is an error only when the argument passes the fourth byte. With `end` at 3
    // and a width of 2, 5 exceeds 4 and the message names bytes 3 to 4; an argument that would
    // still fit in four bytes is dropped without a message.
    if (end + width > kValueBytes)
      plan.error = QStringLiteral("Argument %1 needs bytes %2 to %3, but a key has only %4 value bytes")
                       .arg(next.name)
                       .arg(end)
                       .arg(end + width - 1)
                       .arg(kValueBytes);
  }
  return plan;
}

// The bounds are 64-bit because the top of u32, 4294967295, does not fit in a signed 32-bit
// number.
std::pair<std::int64_t, std::int64_t> numberRange(ParamType type, int mode) {
  switch (type) {
    case ParamType::i8: return {-128, 127};
    case ParamType::u16: return {0, 65535};
    case ParamType::i16: return {-32768, 32767};
    case ParamType::u32: return {0, std::numeric_limits<std::uint32_t>::max()};
    case ParamType::i32:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    default: return {mode == kRepeatMode ? 1 : 0, 255};
  }
}

void writeData(std::span<const SelectedKey> keys, int mode, const std::vector<int>& bytes, int offset) {
  std::vector<std::uint8_t> low;
  // Negative numbers keep their two's complement byte: -1 is stored as 255, and 300 as 44.
  for (int byte : bytes) low.push_back(std::uint8_t(byte & 0xFF));
  for (const SelectedKey& key : keys) {
    // The value can only be set as a whole, so each key's own bytes are read, patched and written
    // back. Keys that differ outside the edited bytes therefore keep their differences.
    KeyValueBytes value = valueOf(key.binding);
    if (!ArgLayout::writeBytes(value, mode, offset, low)) continue;
    key.binding.key_val(std::vector<std::uint8_t>(value.begin(), value.end()));
  }
}

ScriptChoice scriptChoice(const QStringList& names, std::optional<int> index, const QString& scriptsText) {
  ScriptChoice choice;
  // An index past the names, such as 5 with four names, leaves the choice unselected; no slot then
  // matches below and `spec` stays empty.
  if (index && *index < names.size()) choice.selected = index;
  for (int j = 0; j < names.size(); ++j) {
    const QString& name = names[j];
    if (name.isEmpty()) {
      choice.items.emplace_back(j, scriptsText + QLatin1Char(' ') + QString::number(j));
      continue;
    }
    auto parsed = ParamParser::parse(name);
    if (!parsed) {
      choice.items.emplace_back(j, name);
      continue;
    }
    // The name is copied into the item before the next step moves the parse result away.
    choice.items.emplace_back(j, parsed->name);
    if (choice.selected == j) choice.spec = std::move(parsed).value();
  }
  return choice;
}

void setScriptIndex(std::span<const SelectedKey> keys, int index) {
  for (const SelectedKey& key : keys) {
    const auto mode = modeOf(key.binding);
    if (!mode) continue;
    const KeyValueBytes value = valueOf(key.binding);
    // The encoding gives back a mode as well as a value, and both are stored so that they stay in
    // step. A key whose mode cannot be read, or that gets no encoding for this index, is left as
    // it was.
    const auto binding = ScriptKeyBinding::encode(value, *mode, index);
    if (!binding) continue;
    key.binding.key_mode(std::uint8_t(binding->mode));
    key.binding.key_val(std::vector<std::uint8_t>(binding->value.begin(), binding->value.end()));
  }
}

}  // namespace key_option_list
