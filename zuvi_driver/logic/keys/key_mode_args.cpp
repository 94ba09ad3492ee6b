/*
 * Turns the stored argument spec of a mode into text in the current language. A lookup finds the
 * mode's definition, LocalizedSpec swaps its words for translations, and for mode 63 the profile
 * placeholder then grows into one option per profile. The list of offered modes repeats this for
 * each table entry that the device's API list admits. Nothing is cached, so a language change
 * needs a new call.
 */
#include "logic/keys/key_mode_args.hpp"

#include <algorithm>

#include "logic/keys/localized_spec.hpp"
#include "logic/keys/mode_arg_definitions.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

constexpr int kDeviceOptionMode = 63;
// Without it the device offers only the modes below this one.
constexpr int kFirstExtendedMode = 48;

// Two profiles give (240, "Profile 1") and (241, "Profile 2") in English; a count of 0 gives no
// options.
QList<std::pair<int, QString>> profileOptions(const AppL10n& l10n, int profileCount) {
  QList<std::pair<int, QString>> options;
  for (int i = 0; i < profileCount; ++i)
    options.append({KeyMode2Args::kFirstProfileOption + i, l10n.profile() + QLatin1Char(' ') + QString::number(i + 1)});
  return options;
}

}  // namespace

QString KeyMode2Args::getArgs(const AppL10n& l10n, int mode, std::optional<int> profileCount) {
  const ModeArgDefinition* definition = modeArgDefinition(mode);
  if (!definition) return {};
  LocalizedSpec spec(definition->spec);
  // Words are looked up by the entry's own mode, which can differ from `mode` because script modes
  // share one entry.
  for (const SpecWord& word : specWordsOf(definition->mode))
    spec.replace(word.word, specWordText(l10n, word));
  if (definition->mode == kDeviceOptionMode)
    spec.replaceWithOptions(kProfileOptionPlaceholder, profileOptions(l10n, profileCount.value_or(1)));
  return spec.toString();
}

QList<std::pair<int, QString>> KeyMode2Args::getAllArgs(const AppL10n& l10n,
                                                        std::span<const std::uint8_t> apiList,
                                                        std::optional<int> profileCount) {
  const bool extended = std::ranges::find(apiList, zuvi::api::zuvi_device::device::cmd::kScripts) != apiList.end();
  QList<std::pair<int, QString>> all;
  for (const ModeArgDefinition& definition : kModeArgDefinitions)
    if (extended || definition.mode < kFirstExtendedMode)
      all.append({definition.mode, getArgs(l10n, definition.mode, profileCount)});
  return all;
}
