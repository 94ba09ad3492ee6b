/*
 * Joins the ASCII check and the slot's fit check; both must pass.
 */
#include "pages/passwd_assets/passwd_assets_model.hpp"

namespace passwd_assets {

bool acceptsPassword(const text_slots::StringContent& record, const QString& text) {
  return text_slots::isAsciiOnly(text) && text_slots::fits(record, text);
}

}  // namespace passwd_assets
