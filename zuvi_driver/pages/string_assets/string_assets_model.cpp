#include "pages/string_assets/string_assets_model.hpp"

namespace string_assets {

std::vector<std::pair<int, QString>> encodingChoices() {
  return {{2, QStringLiteral("GB18030")}, {3, QStringLiteral("UTF16LE")}};
}

}  // namespace string_assets
