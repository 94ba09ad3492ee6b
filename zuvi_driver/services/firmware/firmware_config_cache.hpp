#pragma once
// The process-wide cache of firmware descriptions: the body of each
// product's config.json as received, per (channel base address, product
// id). Entries stay until clear(), also bodies that failed to parse, so
// that a broken description is not fetched again and again; clear() runs
// when the firmware channel setting changes and when the device list is
// disposed.
//
// UI thread only.
#include <QByteArray>
#include <QString>
#include <map>
#include <utility>

class FirmwareConfigCache {
 public:
  using Key = std::pair<QString, int>;  // (channel base address, product id)

  static std::map<Key, QByteArray>& configJson();
  static void clear();
};
