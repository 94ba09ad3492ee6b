/*
 * Holds the one map, handed out by reference for callers to fill.
 */
#include "services/firmware/firmware_config_cache.hpp"

std::map<FirmwareConfigCache::Key, QByteArray>& FirmwareConfigCache::configJson() {
  static std::map<Key, QByteArray> bodies;
  return bodies;
}

void FirmwareConfigCache::clear() { configJson().clear(); }
