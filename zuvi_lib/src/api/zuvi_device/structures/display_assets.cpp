#include "zuvi/api/zuvi_device/structures/display_assets.hpp"

#include <algorithm>
#include <cstdint>

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

enum class WalkEnd { kEndOfStore, kNoRecord, kStopped };
struct Walk {
  std::uint64_t position;  // where the walk ended; past the store after an overlong record
  WalkEnd end;
};

// Walks the records at the start of `store`, calling visit(position, length)
// for each until it returns false. Every record is at least a head long, so
// the walk always moves on and ends.
template <typename Visit>
Walk walk_records(const RwBytes& store, Visit&& visit) {
  const std::size_t end = store.len();
  std::uint64_t at = 0;
  while (at < end) {
    const auto position = static_cast<std::size_t>(at);
    auto len = display_record_len(store, position);
    if (!len) return {at, WalkEnd::kNoRecord};
    if (!visit(position, *len)) return {at, WalkEnd::kStopped};
    at += *len;
  }
  return {at, WalkEnd::kEndOfStore};
}

}  // namespace

DisplayAssets DisplayAssets::create(const std::vector<DisplayData>& records) {
  Bytes store;
  for (const auto& record : records) {
    const Bytes bytes = record.into_vec();
    store.insert(store.end(), bytes.begin(), bytes.end());
  }
  return DisplayAssets(RwBytes::new_(std::move(store)));
}

std::vector<DisplayData> DisplayAssets::datas() const {
  std::vector<DisplayData> records;
  const Walk walk = walk_records(bytes_, [&](std::size_t at, std::uint32_t len) {
    auto record = entry<DisplayData>(bytes_, at, len);
    if (!record) {
      log::debug_log("DisplayAssets::datas: ref bytes is None");
      return false;
    }
    records.push_back(std::move(*record));
    return true;
  });
  if (walk.end == WalkEnd::kNoRecord) log::debug_log("DisplayAssets::datas: packet_len is None");
  return records;
}

std::uint32_t DisplayAssets::used_len() const {
  const Walk walk = walk_records(bytes_, [](std::size_t, std::uint32_t) { return true; });
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(walk.position, UINT32_MAX));
}

}  // namespace zuvi::api::zuvi_device::structures
