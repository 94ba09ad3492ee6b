// Loading a custom translation file, as a translator picks it or saves it
// again, and filling its texts' placeholders as the screens do.
// Input: the file's content.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "fuzz_support.hpp"
#include "l10n/custom_translation_loader.hpp"
#include "l10n/l10n_wrap.hpp"

namespace {

QString file_path() {
  static QTemporaryDir folder;
  return folder.filePath(QStringLiteral("custom.arb"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    QFile file(file_path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const CustomTranslationLoader loader([](std::string, zuvi::api::utility::SafeCallbackString) {});
  if (!loader.load(file_path(), {})) return 0;
  const ReplacementPairs replacements = {
      {QStringLiteral("{name}"), QStringLiteral("{count}")},
      {QStringLiteral("{count}"), QStringLiteral("7")},
      {QString(), QStringLiteral("never")},
  };
  for (const QString& key : AppL10n::customTranslations().keys()) (void)AppL10n::getCustom(key, replacements);
  return 0;
}
