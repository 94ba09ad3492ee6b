/*
 * Turns a device command id into display text by scanning a fixed table that pairs ids with getter
 * member functions. The getter runs on the text access of the current scope, which applies the
 * display mode; an id without an entry gets a hex text instead.
 */
#include "l10n/l10n_apis.hpp"

#include <array>
#include <utility>

#include "l10n/l10n_wrap.hpp"

namespace {

using Getter = QString (AppL10nGetters::*)() const;

// The size is written out, so a new entry needs it raised; a size that is too large would leave
// null getters at the end.
constexpr std::array<std::pair<std::uint8_t, Getter>, 20> kApiTexts{{
    {0x00, &AppL10nGetters::api_0x00},
    {0x01, &AppL10nGetters::api_0x01},
    {0x02, &AppL10nGetters::api_0x02},
    {0x03, &AppL10nGetters::api_0x03},
    {0x04, &AppL10nGetters::api_0x04},
    {0x10, &AppL10nGetters::api_0x10},
    {0x11, &AppL10nGetters::api_0x11},
    {0x12, &AppL10nGetters::api_0x12},
    {0x13, &AppL10nGetters::api_0x13},
    {0x14, &AppL10nGetters::api_0x14},
    {0x16, &AppL10nGetters::api_0x16},
    {0x17, &AppL10nGetters::api_0x17},
    {0x19, &AppL10nGetters::api_0x19},
    {0x1A, &AppL10nGetters::api_0x1A},
    {0x1C, &AppL10nGetters::api_0x1C},
    {0x1D, &AppL10nGetters::api_0x1D},
    {0x20, &AppL10nGetters::api_0x20},
    {0x21, &AppL10nGetters::api_0x21},
    {0x22, &AppL10nGetters::api_0x22},
    {0x23, &AppL10nGetters::api_0x23},
}};

}  // namespace

QString ApisL10n::api(std::uint8_t code) {
  // Fetched before the search, so without a language table even an unknown id raises
  // NoLanguageTable.
  const AppL10n l10n = AppL10n::of();
  for (const auto& [id, getter] : kApiTexts)
    if (id == code) return (l10n.*getter)();
  return QStringLiteral("0x") + QString::number(code, 16);
}
