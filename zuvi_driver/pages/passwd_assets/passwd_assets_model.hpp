#pragma once
// The passwords page's rule, widget-free.
#include <QString>

#include "logic/text_slots/text_slots.hpp"

namespace passwd_assets {

// Whether a password slot takes `text`: ASCII characters only, and it fits.
bool acceptsPassword(const text_slots::StringContent& record, const QString& text);

}  // namespace passwd_assets
