/*
 * Fills a drop-down with the media keys, named in the language in use when the editor is built,
 * and leaves the rest to its base class.
 */
#include "widgets/key_options/media.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/keys/media_key.hpp"

namespace {

std::vector<DropdownOption> mediaChoices() {
  const auto keys = MediaKey::getAllKeys(AppL10n::of());
  return {keys.begin(), keys.end()};
}

}  // namespace

MediaOptions::MediaOptions(const QString& label, int value, std::function<void(int)> onChanged, QWidget* parent)
    : DropDownSingleSelection(label, value, std::move(onChanged), mediaChoices(), parent) {}
