/*
 * Converts between an entry's three bytes and the RgbColor that the page's swatches, dialog and
 * clipboard work with.
 */
#include "pages/color_table/color_table_model.hpp"

namespace color_table {

lighting::RgbColor rgbOf(const ZuviColorData& entry) {
  return {entry.r().value_or(0), entry.g().value_or(0), entry.b().value_or(0)};
}

void setRgb(const ZuviColorData& entry, lighting::RgbColor color) {
  entry.r(color.r);
  entry.g(color.g);
  entry.b(color.b);
}

}  // namespace color_table
