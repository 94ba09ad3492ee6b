#pragma once
#include <QString>
#include <cstdint>

// Display names of device command ids, as the backup and restore selection
// shows them.
class ApisL10n {
 public:
  // The text of the id's key api_0x.. (upper-case hex digits), which follows
  // the display mode like every text; for an id without a key "0x" and the id
  // in lower-case hex without leading zeros (0x1b), in every mode. Needs the
  // localisation scope (see AppL10n::of).
  static QString api(std::uint8_t code);
};
