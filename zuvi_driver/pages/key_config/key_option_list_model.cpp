#include "pages/key_config/key_option_list_model.hpp"

#include <limits>

#include "logic/keys/script_key_binding.hpp"

namespace key_option_list {

namespace {

constexpr int kScriptMode = 240;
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
    if (index != scriptIndex) {
      common.mixed = true;
      break;
    }
  }
  return common;
}

int shownMode(const CommonMode& common, bool extendedModes) {
  if (!common.mode || common.mixed) return -1;
  if (*common.mode >= kFirstExtendedMode && !extendedModes) return -1;
  return *common.mode;
}

KeyValueBytes startValueOf(int mode) {
  return {0, 0, std::uint8_t(mode == kDelimitedPasswordMode ? 2 : 0), std::uint8_t(mode == kRepeatMode ? 10 : 0)};
}

void setMode(std::span<const SelectedKey> keys, int mode) {
  const KeyValueBytes start = startValueOf(mode);
  for (const SelectedKey& key : keys) {
    key.binding.key_mode(std::uint8_t(mode));
    key.binding.key_val(std::vector<std::uint8_t>(start.begin(), start.end()));
  }
}

int byteBudget(int mode) { return mode == kScriptMode ? 3 : kValueBytes; }

bool isNumber(ParamType type) {
  switch (type) {
    case ParamType::u8:
    case ParamType::i8:
    case ParamType::u16:
    case ParamType::i16:
    case ParamType::u32:
    case ParamType::i32:
      return true;
    default:
      return false;
  }
}

int argumentWidth(const ParamOption& argument) {
  switch (argument.type) {
    case ParamType::multiKey:
      return int(argument.items.size());
    case ParamType::u16:
    case ParamType::i16:
      return 2;
    case ParamType::u32:
    case ParamType::i32:
      return 4;
    default:
      return 1;
  }
}

ArgumentPlan planArguments(const ParamParseResult& spec, int mode) {
  ArgumentPlan plan;
  int offset = 0;
  for (const ParamOption& argument : spec.options) {
    const int width = argumentWidth(argument);
    if (offset + width > kValueBytes) {
      plan.error = QStringLiteral("Argument %1 needs bytes %2 to %3, but a key has only %4 value bytes")
                       .arg(argument.name)
                       .arg(offset)
                       .arg(offset + width - 1)
                       .arg(kValueBytes);
      return plan;
    }
    if (offset + width > byteBudget(mode)) return plan;
    plan.placed.append({argument, offset, width});
    offset += width;
  }
  return plan;
}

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

std::int64_t readNumber(const KeyValueBytes& value, int offset, ParamType type) {
  const int width = argumentWidth({type, {}, {}});
  std::uint64_t number = 0;
  for (int j = 0; j < width && offset + j < kValueBytes; ++j) number |= std::uint64_t(value[offset + j]) << (8 * j);
  const bool isSigned = type == ParamType::i8 || type == ParamType::i16 || type == ParamType::i32;
  const std::uint64_t signBit = std::uint64_t(1) << (8 * width - 1);
  if (isSigned && (number & signBit)) return std::int64_t(number) - std::int64_t(signBit << 1);
  return std::int64_t(number);
}

std::vector<int> numberBytes(std::int64_t number, int width) {
  std::vector<int> bytes;
  for (int j = 0; j < width; ++j) bytes.push_back(int((std::uint64_t(number) >> (8 * j)) & 0xFF));
  return bytes;
}

void writeData(std::span<const SelectedKey> keys, const std::vector<int>& bytes, int offset) {
  for (const SelectedKey& key : keys) {
    KeyValueBytes value = valueOf(key.binding);
    for (std::size_t j = 0; j < bytes.size(); ++j) {
      const std::size_t at = std::size_t(offset) + j;
      if (at < value.size()) value[at] = std::uint8_t(bytes[j] & 0xFF);
    }
    key.binding.key_val(std::vector<std::uint8_t>(value.begin(), value.end()));
  }
}

ScriptChoice scriptChoice(const QStringList& names, std::optional<int> index, const QString& scriptsText) {
  ScriptChoice choice;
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
    const auto binding = ScriptKeyBinding::encode(value, *mode, index);
    if (!binding) continue;
    key.binding.key_mode(std::uint8_t(binding->mode));
    key.binding.key_val(std::vector<std::uint8_t>(binding->value.begin(), binding->value.end()));
  }
}

}  // namespace key_option_list
