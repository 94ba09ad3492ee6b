// Kept apart from the rest of AppL10n: this is the one place that ties the
// loader to the device library's file watch.
#include "l10n/custom_translation_loader.hpp"
#include "l10n/l10n_wrap.hpp"
#include "zuvi/api/utility/file_watch.hpp"

void AppL10n::loadCustomTranslations(std::function<void()> onLoaded, QWidget* parent) {
  static const CustomTranslationLoader loader(zuvi::api::utility::sub_file_change);
  loader.pickAndLoad(std::move(onLoaded), parent);
}
