/*
 * Turns the stored filter into rows for the editor and applies the editor's add and delete to it.
 * Display goes through vidPidFilters and changes nothing, while addFilterEntry and
 * removeFilterEntry change the caller's list in place and leave storing it to the caller. The
 * product id 0 that is shown for a whole vendor is also the value both edits take for it.
 */
#include "pages/settings/settings_model.hpp"

#include <algorithm>

#include "logic/numbers/dec_or_hex.hpp"
#include "services/settings/app_settings_vid_pids.hpp"

namespace settings_model {
namespace {

constexpr quint16 kDefaultVendor = 0x8089;
}  // namespace

FilterDisplay filterDisplay(const AppSettings::VidPids& vidPids) {
  FilterDisplay display;
  for (const auto& [vid, pid] : vidPidFilters(vidPids)) {
    const quint16 shown = pid.value_or(0);
    // A vendor met again joins its first group, so the groups keep the order of first appearance.
    auto group = std::find_if(display.groups.begin(), display.groups.end(),
                              [vid = vid](const auto& entry) { return entry.first == vid; });
    if (group == display.groups.end()) group = display.groups.insert(display.groups.end(), {vid, {}});
    group->second.push_back(shown);
    if (!(vid == kDefaultVendor && !pid)) display.removable.insert({vid, shown});
  }
  return display;
}

QString vendorTitle(quint16 vid) { return QStringLiteral("VID: 0x%1").arg(vid, 4, 16, QLatin1Char('0')); }

QString productRow(quint16 pid) {
  return QStringLiteral("        PID: 0x%1 %2")
      .arg(pid, 4, 16, QLatin1Char('0'))
      .arg(pid == 0 ? QStringLiteral("(All PIDs)") : QString());
}

std::optional<RefusedId> addFilterEntry(AppSettings::VidPids& vidPids, const QString& vidText, const QString& pidText) {
  const auto vid = tryParseDecOrHexU16(vidText);
  // Both inputs are checked before the list is touched, so a refusal leaves it unchanged. A
  // product id of 0 passes.
  if (!vid || *vid == 0) return RefusedId::vendor;
  const auto pid = tryParseDecOrHexU16(pidText);
  if (!pid) return RefusedId::product;
  auto vendor = std::find_if(vidPids.begin(), vidPids.end(), [&](const auto& entry) { return entry.first == *vid; });
  if (vendor == vidPids.end()) vendor = vidPids.insert(vidPids.end(), {*vid, {}});
  auto& products = vendor->second;
  products.push_back(*pid);
  // Each product id once, where it first stands.
  std::vector<quint16> unique;
  // Adding 5 to {5, 7} gives {5, 7, 5} and then {5, 7} again.
  for (quint16 product : products)
    if (std::find(unique.begin(), unique.end(), product) == unique.end()) unique.push_back(product);
  products = std::move(unique);
  return std::nullopt;
}

void removeFilterEntry(AppSettings::VidPids& vidPids, quint16 vid, quint16 pid) {
  auto vendor = std::find_if(vidPids.begin(), vidPids.end(), [&](const auto& entry) { return entry.first == vid; });
  if (vendor == vidPids.end()) return;
  auto& products = vendor->second;
  if (const auto found = std::find(products.begin(), products.end(), pid); found != products.end())
    products.erase(found);
  // Runs also when the product id was not found. The erase ends the life of what products refers
  // to, so nothing may use it afterwards.
  if (products.empty()) vidPids.erase(vendor);
}

}  // namespace settings_model
