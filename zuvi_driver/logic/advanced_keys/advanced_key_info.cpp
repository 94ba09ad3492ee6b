/*
 * Gives the advanced-key kinds shared access to the mode and option bytes of their slot's record.
 */
#include "logic/advanced_keys/advanced_key_info.hpp"

#include <utility>

AdvancedKeyInfo::AdvancedKeyInfo(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer)
    : advIndex(advIndex), binding(std::move(binding)), srcKeyId(srcKeyId), fnLayer(fnLayer) {}

void AdvancedKeyInfo::setMode(int mode) { binding.mode(std::uint8_t(mode)); }

int AdvancedKeyInfo::option(std::uint64_t index) const { return binding.func_opt(index).value_or(0); }

// The cast keeps the low eight bits, so values belong in 0 to 255; 300 would be stored as 44.
void AdvancedKeyInfo::setOption(std::uint64_t index, int value) { binding.func_opt(index, std::uint8_t(value)); }
