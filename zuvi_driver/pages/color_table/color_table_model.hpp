#pragma once
// The colour tables page without a window: how an entry's bytes read and
// change. The page shows every entry of a table's `data`, which goes by the
// record's length: the count in its first byte is what the device reports
// and bounds nothing.
#include "logic/lighting/color_text.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"

namespace color_table {

using zuvi::api::zuvi_device::structures::ZuviColorData;

// The entry's colour (0 for a byte it lacks), and a new one written into it.
lighting::RgbColor rgbOf(const ZuviColorData& entry);
void setRgb(const ZuviColorData& entry, lighting::RgbColor color);

}  // namespace color_table
