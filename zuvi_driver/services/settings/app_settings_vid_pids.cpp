#include "services/settings/app_settings_vid_pids.hpp"

#include <algorithm>
// QJsonObject sorts its keys; the filter's order is the user's, so this one
// parser keeps the object's order.
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::optional<quint16> decimalId(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return quint16(value);
}

std::optional<quint16> jsonId(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto id = value.get<long long>();
  if (id < 0 || id > 0xFFFF) return std::nullopt;
  return quint16(id);
}

}  // namespace

std::optional<AppSettings::VidPids> parseVidPids(const QString& json) {
  const Json document = Json::parse(json.toStdString(), nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  AppSettings::VidPids result;
  for (const auto& [key, products] : document.items()) {
    const auto vendor = decimalId(key);
    if (!vendor || !products.is_array()) return std::nullopt;
    std::vector<quint16> ids;
    for (const Json& product : products) {
      const auto id = jsonId(product);
      if (!id) return std::nullopt;
      ids.push_back(*id);
    }
    // "1" and "01" name one vendor: as for a repeated key, the later list
    // counts, in the place of the first (the setting is a map by vendor).
    const auto same = std::find_if(result.begin(), result.end(),
                                   [&](const auto& entry) { return entry.first == *vendor; });
    if (same != result.end())
      same->second = std::move(ids);
    else
      result.emplace_back(*vendor, std::move(ids));
  }
  return result;
}

QString formatVidPids(const AppSettings::VidPids& vidPids) {
  Json document = Json::object();
  for (const auto& [vendor, products] : vidPids) document[std::to_string(vendor)] = products;
  return QString::fromStdString(document.dump());
}

std::vector<zuvi::api::hid::hid_api::VidPidFilter> vidPidFilters(const AppSettings::VidPids& vidPids) {
  std::vector<zuvi::api::hid::hid_api::VidPidFilter> filters;
  for (const auto& [vendor, products] : vidPids) {
    if (products.empty()) filters.emplace_back(vendor, std::nullopt);
    for (quint16 product : products)
      filters.emplace_back(vendor, product == 0 ? std::nullopt : std::optional<quint16>(product));
  }
  return filters;
}
