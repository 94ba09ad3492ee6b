/*
 * Turns one key binding into its display label. The value is first padded to four bytes, then
 * script modes are tried, and after them a switch picks the text by mode, so what each byte means
 * depends on the mode alone. Short labels are put together in the switch itself; longer ones come
 * from Label, which borrows the bytes and the translations for the length of one call. Missing
 * data and unknown modes still give a label instead of an error.
 */
#include "logic/keys/key_names.hpp"

#include <array>
#include <string_view>

#include "logic/keys/joystick_axis.hpp"
#include "logic/keys/key_mode_args.hpp"
#include "logic/keys/key_value_bytes.hpp"
#include "logic/keys/media_key.hpp"
#include "logic/keys/mouse_key.hpp"
#include "logic/keys/script_key_binding.hpp"
#include "logic/keys/selected_os_key_layout.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

using zuvi::api::zuvi_device::structures::KeyData;

namespace {

using G = AppL10nGetters;

// Device options of mode 63 by b0 (profiles apart).
struct DeviceOptionLine {
  int option;
  // A pointer to the translation getter, called on the AppL10n of the moment, so the table can be
  // constant and still follow the language.
  QString (G::*getter)() const;
  std::u16string_view suffix;
};
constexpr DeviceOptionLine kDeviceOptionLines[] = {
    {0, &G::reboot_device, {}},   {1, &G::leds_on, {}},         {2, &G::leds_off, {}},
    {3, &G::toggle_leds, {}},     {4, &G::bt_on, {}},           {5, &G::bt_off, {}},
    {6, &G::bt_switch, {}},       {16, &G::led_brightness, u" -"}, {17, &G::led_brightness, u" +"},
    {18, &G::led_speed, u" -"},   {19, &G::led_speed, u" +"},   {20, &G::next_led_mode, {}},
    {252, &G::toggle_socd, {}},   {254, &G::led_test, {}},      {255, &G::key_lock, {}},
};

struct IndicatorName {
  int bit;
  std::u16string_view name;
};
constexpr IndicatorName kIndicatorNames[] = {
    {1, u"NumLock"}, {2, u"CapsLock"}, {4, u"ScrollLock"}, {8, u"ComposeLock"}, {16, u"KanaLock"},
};

// Compares the whole byte with one bit and does not test bits: 2 gives CapsLock, while 3, two bits
// at once, gives Unknown.
QString indicatorName(int bit) {
  for (const IndicatorName& indicator : kIndicatorNames)
    if (indicator.bit == bit) return QStringView(indicator.name).toString();
  return QStringLiteral("Unknown");
}

QString number(int value) { return QString::number(value); }

// Builds one label; `b` are the binding's value bytes.
class Label {
 public:
  // Keeps references only, so both arguments must outlive the Label; buildKeyName declares the
  // bytes before it for that reason.
  Label(const AppL10n& l10n, const KeyValueBytes& b) : l10n_(l10n), b_(b) {}

  // The labels of the modifiers set in `bits` and of the keys, joined by "+".
  static QString names(int bits, std::initializer_list<int> usages) {
    // The span views the array behind the initializer list, which lives no longer than the calling
    // expression.
    return SelectedOsKeyLayout::getKeyNames(bits, std::span(usages.begin(), usages.size()));
  }
  // Drops the line breaks inside key names so that several of them fit on one line of the label.
  static QString flat(QString text) { return text.remove(QLatin1Char('\n')); }

  // b0 is a set of button bits, so several buttons can each add a line; b1 to b3 are the two
  // movements and the wheel. With all four bytes 0 the text is empty.
  QString mouse() const {
    QString text;
    for (int bit : MouseKey::keys())
      if (b_[0] & bit) text += MouseKey::keyName(l10n_, bit) + QLatin1Char('\n');
    const std::array<std::pair<QString, int>, 3> moves{{{l10n_.mouse_dx(), b_[1]},
                                                         {l10n_.mouse_dy(), b_[2]},
                                                         {l10n_.mouse_scroll(), b_[3]}}};
    // The movement bytes are signed: 255 is shown as -1 and 128 as -128. A movement of 0 gets no
    // line.
    for (const auto& [name, byte] : moves)
      if (byte != 0) text += name + QStringLiteral(": ") + number(std::int8_t(byte)) + QLatin1Char('\n');
    return text;
  }

  // b0 and b1 are the modifiers and the key; b2 and b3 name the indicators to turn on and off,
  // where 0 means none and leaves the line out.
  QString keyIndicator() const {
    QString text = names(b_[0], {b_[1]}) + QLatin1Char('\n');
    if (b_[2] != 0) text += l10n_.turn_on() + QStringLiteral(": ") + indicatorName(b_[2]) + QLatin1Char('\n');
    if (b_[3] != 0) text += l10n_.turn_off() + QStringLiteral(": ") + indicatorName(b_[3]);
    return text;
  }

  // b0 is the password's number counted from 0 and shown from 1, b1 the key, b2 the interval and
  // b3 a flag for which any value but 0 is On.
  QString password() const {
    return l10n_.passwords() + QStringLiteral(": ") + number(b_[0] + 1) + QLatin1Char('\n') + l10n_.key() +
           QStringLiteral(": ") + names(0, {b_[1]}) + QLatin1Char('\n') + l10n_.input_interval() +
           QStringLiteral(": ") + number(b_[2]) + QLatin1Char('\n') + l10n_.capslock() + QStringLiteral(": ") +
           (b_[3] != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
  }

  // b0 to b2 are three plain keys, named one by one without modifiers, and b3 is the interval.
  QString loop() const {
    return flat(names(0, {b_[0]})) + QLatin1Char(' ') + flat(names(0, {b_[1]})) + QLatin1Char(' ') +
           flat(names(0, {b_[2]})) + QLatin1Char('\n') + l10n_.input_interval() + QStringLiteral(": ") +
           number(b_[3]);
  }

  QString deviceOption(std::optional<int> profileCount) const {
    QString text = l10n_.device_control() + QLatin1Char('\n');
    // The fixed options are searched before the profiles, so 252, 254 and 255 keep their own names
    // even if a device had enough profiles to reach them.
    for (const DeviceOptionLine& line : kDeviceOptionLines)
      if (line.option == b_[0]) return text + (l10n_.*line.getter)() + QStringView(line.suffix).toString() + QLatin1Char('\n');
    // With two profiles, 241 gives 1 and is shown as profile 2, while 242 gives 2 and adds
    // nothing. An unknown count is taken as 0 here, so only the heading remains.
    const int profile = b_[0] - KeyMode2Args::kFirstProfileOption;
    if (profile >= 0 && profile < profileCount.value_or(0))
      text += l10n_.profile() + QLatin1Char(' ') + number(profile + 1) + QLatin1Char('\n');
    return text;
  }

  QString script(int index, const QStringList& scriptNames) const {
    QString line = l10n_.scripts() + QLatin1Char(' ') + number(index);
    if (index < scriptNames.size() && !scriptNames[index].isEmpty()) {
      const QString& name = scriptNames[index];
      // Without a tilde lastIndexOf gives -1 and the slice starts at 0, which keeps the whole
      // name; "x~Fire" becomes "Fire".
      line = name.sliced(name.lastIndexOf(QLatin1Char('~')) + 1);
    }
    return l10n_.scripts() + QLatin1Char('\n') + line;
  }

 private:
  const AppL10n& l10n_;
  const KeyValueBytes& b_;
};

}  // namespace

QString KeyNames::buildKeyName(const AppL10n& l10n, const KeyData& data, std::optional<int> profileCount,
                               const QStringList& scriptNames) {
  // A record without a mode or value reads as mode 0 with zero bytes; devKeyData2KeyLayout returns
  // nothing for the same record.
  const int m = data.key_mode().value_or(0);
  const KeyValueBytes b = keyValueBytes(data.key_val().value_or(std::vector<std::uint8_t>{}));
  const Label label(l10n, b);
  // Plain function pointers keep the initializer_list parameter type, which lets the cases below
  // pass braced lists.
  const auto names = &Label::names;
  const auto flat = &Label::flat;
  const QString colon = QStringLiteral(": ");
  const QChar newline = QLatin1Char('\n');

  if (ScriptKeyBinding::isScriptMode(m)) {
    // A script mode whose bytes give no index goes on to the switch and can end in its default.
    if (const auto index = ScriptKeyBinding::scriptIndex(m, b)) return label.script(*index, scriptNames);
  }
  switch (m) {
    case 0: return names(b[0], {b[1]});
    case 1: return flat(names(b[0], {b[1], b[2], b[3]}));
    case 2: return label.mouse();
    case 3: return MediaKey::keyName(l10n, b[0]);
    // In modes 4, 6 and 11 the bytes form two pairs of modifier bits and key: b0 with b1, then b2
    // with b3.
    case 4:
      return l10n.short_press() + colon + names(b[0], {b[1]}) + newline + l10n.long_press() + colon +
             names(b[2], {b[3]});
    case 5:
      return l10n.short_press() + colon + MediaKey::keyName(l10n, b[0]) + newline + l10n.long_press() + colon +
             MediaKey::keyName(l10n, b[1]);
    case 6: return names(b[0], {b[1]}) + newline + names(b[2], {b[3]});
    case 7: return label.keyIndicator();
    case 8: return label.password();
    // No byte holds modifiers in this mode; all four are keys.
    case 9: return flat(names(0, {b[0], b[1], b[2], b[3]}));
    case 10: return label.loop();
    case 11:
      return QStringLiteral("Num On: ") + names(b[0], {b[1]}) + newline + QStringLiteral("Num Off: ") +
             names(b[2], {b[3]});
    case 12: return l10n.lock_key() + newline + flat(names(b[0], {b[1]}));
    case 13: return l10n.shortcut_3() + newline + flat(names(b[0], {b[1], b[2], b[3]}));
    case 14: return l10n.one_key_website() + newline + l10n.passwords() + colon + number(b[0]);
    case 15: return l10n.game_pad() + newline + l10n.key() + colon + number(b[0]);
    case 31: return l10n.advanced_key();
    // The text number is stored from 0 and shown from 1, unlike modes 14 and 15, which show b0 as
    // it is.
    case 48: return l10n.one_key_text() + newline + l10n.texts() + colon + number(b[0] + 1);
    case 59: return l10n.key_to_axis() + newline + l10n.axis() + colon + JoystickAxis::axisName(l10n, b[0]);
    case 63: return label.deviceOption(profileCount);
    case 128: return l10n.set_fn_layer() + colon + number(b[0]);
    case 129: return l10n.switch_fn_layer() + colon + number(b[0]);
    case 130: return QStringLiteral("Bluetooth switch?");
    // The mode is in hex without a prefix: 99 is shown as 63.
    default: return QStringLiteral("Unknown key binding ") + QString::number(m, 16);
  }
}

// Each binding is labelled independently, so an odd record changes only its own entry and the
// indexes match those of `data`.
QStringList KeyNames::buildKeyNames(const AppL10n& l10n, std::span<const KeyData> data,
                                    std::optional<int> profileCount, const QStringList& scriptNames) {
  QStringList labels;
  for (const KeyData& binding : data) labels.append(buildKeyName(l10n, binding, profileCount, scriptNames));
  return labels;
}
