#pragma once
// Where the firmware server keeps its files: the base address of each
// firmware channel, on the mirror server in developer mode. Read from the
// settings anew at each call.
#include <QString>

class FirmwareChannels {
 public:
  // The server's "firmware/" folder; menu images live below it too.
  static QString firmwareBase();
  // The stable ("update/") and nightly ("beta/") channel folders.
  static QString firmwareStable();
  static QString firmwareNightly();
};
