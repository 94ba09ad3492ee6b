#pragma once
// The settings page's logic without widgets: the number rule of the device
// filter inputs, what the filter editor shows, and its add and delete.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "logic/numbers/dec_or_hex.hpp"
#include "services/settings/app_settings.hpp"

namespace settings_model {

// The filter the editor shows: per vendor, in filter order, the product ids
// listed under it (0 stands for every product), and which (vendor, product)
// rows have a delete button: every one but (0x8089, every product).
struct FilterDisplay {
  std::vector<std::pair<quint16, std::vector<quint16>>> groups;
  std::set<std::pair<quint16, quint16>> removable;

  bool isRemovable(quint16 vid, quint16 pid) const { return removable.count({vid, pid}) > 0; }
};
FilterDisplay filterDisplay(const AppSettings::VidPids& vidPids);

// "VID: 0x8089" (lower-case, at least four digits).
QString vendorTitle(quint16 vid);
// "        PID: 0x0005 ", or "        PID: 0x0000 (All PIDs)".
QString productRow(quint16 pid);

// The input "Add" refused.
enum class RefusedId { vendor, product };

// Adds the inputs' product id to their vendor (creating the vendor first);
// a product id listed already stays once, where it was. Refuses an input
// that fails the number rule and the vendor id 0, which no device has.
std::optional<RefusedId> addFilterEntry(AppSettings::VidPids& vidPids, const QString& vidText, const QString& pidText);

// Removes the shown row (vendor, product; 0 for every product): the product
// id leaves the vendor's list, and a vendor whose list is then empty leaves
// the filter.
void removeFilterEntry(AppSettings::VidPids& vidPids, quint16 vid, quint16 pid);

}  // namespace settings_model
