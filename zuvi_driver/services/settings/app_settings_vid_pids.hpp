#pragma once
// The device filter preference: its stored JSON form and the filter list the
// library takes.
#include <QString>
#include <optional>

#include "services/settings/app_settings.hpp"

// Reads {"<vendor id>":[<product id>, ...], ...} in the object's own order;
// absent unless every key is a decimal id and every value a list of ids
// (0-65535). Of two keys that name one vendor ("1", "01") the later list
// counts, in the earlier one's place.
std::optional<AppSettings::VidPids> parseVidPids(const QString& json);

// The JSON form, without spaces (the default is {"32905":[]}).
QString formatVidPids(const AppSettings::VidPids& vidPids);

// One pair per product id in map and list order; a vendor with an empty list,
// and a product id 0, give (vendor, any product).
std::vector<zuvi::api::hid::hid_api::VidPidFilter> vidPidFilters(const AppSettings::VidPids& vidPids);
