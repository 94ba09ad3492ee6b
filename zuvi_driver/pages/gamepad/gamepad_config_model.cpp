/*
 * Stateless rules that decode, edit and print a gamepad record the caller owns. The type and
 * option fields are read with an absent value as 0, and applySettings writes both back together.
 * Binding runs all its checks before touching the map, so a result other than bound leaves the
 * record as it was.
 */
#include "pages/gamepad/gamepad_config_model.hpp"

#include <QStringList>
#include <climits>

namespace gamepad_config {

namespace {

// Must stay equal to the position of xbox in ControllerType, since applySettings stores that
// position and the readers compare with this.
constexpr std::uint8_t kXboxType = 2;

// Two digits per byte, padded with zero: 10 and 255 give "0a ff".
QString hexBytes(const zuvi::api::zuvi_device::structures::Bytes& bytes) {
  QStringList hex;
  for (std::uint8_t byte : bytes) hex.append(QStringLiteral("%1").arg(int(byte), 2, 16, QLatin1Char('0')));
  return hex.join(QLatin1Char(' '));
}

template <typename Value>
QString orNull(const std::optional<Value>& value) {
  // Keeps an absent field distinct from a stored 0, which the decoding functions treat alike.
  return value ? QString::number(int(*value)) : QStringLiteral("null");
}

}  // namespace

ControllerType controllerType(const GamePadCfg& record) {
  switch (record.type_().value_or(0)) {
    case 0: return ControllerType::off;
    case kXboxType: return ControllerType::xbox;
    // A stored 7 shows as classic; passing that to applySettings stores 1 in its place.
    default: return ControllerType::classic;
  }
}

bool classicInputs(const GamePadCfg& record) { return record.type_().value_or(0) != kXboxType; }

Options options(const GamePadCfg& record) {
  const std::uint8_t byte = record.option().value_or(0);
  Options flags{};
  // Byte 5 is binary 101, so the first and third switches are on; applySettings packs them back as
  // 1 + 4.
  for (std::size_t bit = 0; bit < kOptions; ++bit) flags[bit] = (byte >> bit) & 1;
  return flags;
}

void applySettings(GamePadCfg& record, ControllerType type, const Options& options) {
  std::uint8_t byte = 0;
  for (std::size_t bit = 0; bit < kOptions; ++bit) byte |= std::uint8_t(options[bit] << bit);
  record.type_(std::uint8_t(type));
  record.option(byte);
}

Drop bindInput(GamePadCfg& record, ControllerType type, int key, const KeyLayout& row) {
  // Key 255 would read as no key.
  if (row.mode != kInputMode || key < 0 || key >= kUnbound) return Drop::ignored;
  if (type == ControllerType::off) return Drop::typeOff;
  const auto maps = record.maps();
  if (maps.empty()) return Drop::ignored;
  const std::int64_t slot = row.value;
  // The range is tested before the cast to int, which could otherwise turn a huge value into a
  // valid slot.
  if (slot < 0 || slot > INT_MAX || !KeyLayout::gamepadCfgLabelForIndex(int(slot), classicInputs(record)))
    return Drop::unsupportedInput;
  if (std::uint64_t(slot) >= maps.size()) return Drop::unsupportedIndex;
  // Unbinding has to come first, or it would also clear the new binding. Moving key 5 from slot 2
  // to slot 7 sets slot 2 to 255, then slot 7 to 5, replacing the key slot 7 held.
  unbindKey(record, key);
  record.map(std::uint64_t(slot), std::uint8_t(key));
  return Drop::bound;
}

bool unbindKey(GamePadCfg& record, int key) {
  const auto maps = record.maps();
  bool held = false;
  // No stop at the first match, because a record may hold the same key in several slots.
  for (std::size_t slot = 0; slot < maps.size(); ++slot) {
    if (maps[slot] != key) continue;
    record.map(slot, kUnbound);
    held = true;
  }
  return held;
}

QString rawText(const GamePadCfg& record) {
  QStringList lines;
  lines.append(QStringLiteral("type=%1 option=%2 res=%3")
                   .arg(orNull(record.type_()), orNull(record.option()), orNull(record.res())));
  const auto bytes = record.deep_clone().into_vec();
  lines.append(QStringLiteral("bytes(%1)=%2").arg(bytes.size()).arg(hexBytes(bytes)));
  // A record too short for its map has no map line, nor points line.
  if (const auto maps = record.maps(); !maps.empty())
    lines.append(QStringLiteral("maps(%1)=%2").arg(maps.size()).arg(hexBytes(maps)));
  if (const auto points = record.points(); !points.empty()) {
    QStringList pairs;
    for (const auto& [first, second] : points) pairs.append(QStringLiteral("(%1, %2)").arg(int(first)).arg(int(second)));
    lines.append(QStringLiteral("points(%1)=[%2]").arg(points.size()).arg(pairs.join(QStringLiteral(", "))));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace gamepad_config
