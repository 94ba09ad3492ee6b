#pragma once
// The texts page's choices, widget-free.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace string_assets {

// The encodings of a text slot whose encoding byte is `slotEncoding`, as
// (encoding byte, name): GB18030 and UTF-16LE, and for a slot in UTF-8 (any
// other byte) its own byte as "UTF-8", so the choice shows the encoding the
// slot is in.
std::vector<std::pair<int, QString>> encodingChoices(std::optional<std::uint8_t> slotEncoding);

}  // namespace string_assets
