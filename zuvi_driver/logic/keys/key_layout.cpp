/*
 * Builds a 56 by 56 palette key whose unset fields, such as center and fillet, keep their
 * defaults.
 */
#include "logic/keys/key_layout.hpp"

namespace {

constexpr double kPaletteKeySize = 56;

}  // namespace

KeyLayout KeyLayout::paletteKey(QString label, std::int64_t mode, std::int64_t value) {
  KeyLayout key;
  key.value = value;
  key.size = QSizeF(kPaletteKeySize, kPaletteKeySize);
  key.label = std::move(label);
  key.mode = mode;
  return key;
}
