#pragma once
// The colour tables page without a window: which entries of a table it
// shows and how an entry's bytes read and change.
#include <vector>

#include "logic/lighting/color_text.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"

namespace color_table {

using zuvi::api::zuvi_device::structures::ColorTable;
using zuvi::api::zuvi_device::structures::ZuviColorData;

// The colours in use: the table's entries up to the count in its first
// byte. A record holds an entry per 3 bytes after its head, and entries past
// the count are left over, not colours of the table.
std::vector<ZuviColorData> shownColors(const ColorTable& table);

// The entry's colour (0 for a byte it lacks), and a new one written into it.
lighting::RgbColor rgbOf(const ZuviColorData& entry);
void setRgb(const ZuviColorData& entry, lighting::RgbColor color);

}  // namespace color_table
