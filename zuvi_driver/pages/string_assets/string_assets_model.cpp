/*
 * Builds the encodings a text slot offers, with a third entry when the slot's byte is neither of
 * the two fixed ones.
 */
#include "pages/string_assets/string_assets_model.hpp"

namespace string_assets {

std::vector<std::pair<int, QString>> encodingChoices(std::optional<std::uint8_t> slotEncoding) {
  constexpr int kGb18030 = 2;
  constexpr int kUtf16le = 3;
  std::vector<std::pair<int, QString>> choices{{kGb18030, QStringLiteral("GB18030")},
                                               {kUtf16le, QStringLiteral("UTF16LE")}};
  // Byte 1 gives three choices; 2, 3 or no byte gives two.
  if (slotEncoding && *slotEncoding != kGb18030 && *slotEncoding != kUtf16le)
    choices.emplace_back(*slotEncoding, QStringLiteral("UTF-8"));
  return choices;
}

}  // namespace string_assets
