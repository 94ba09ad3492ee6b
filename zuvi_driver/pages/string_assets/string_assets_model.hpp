#pragma once
// The texts page's choices, widget-free.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace string_assets {

// The encodings a text slot can be switched to, as (encoding byte, name):
// GB18030 and UTF-16LE. A slot in UTF-8 shows no choice until one is made.
std::vector<std::pair<int, QString>> encodingChoices();

}  // namespace string_assets
