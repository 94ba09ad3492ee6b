#pragma once
// DisplayAssets: the byte image of one LCD image store (command 0x20, index
// = slot): display image records back to back from 0, without index or
// count. The store ends, or continues with filler, at the first position
// whose byte is no record's data type.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class DisplayAssets : public FullRecord<DisplayAssets> {
 public:
  using FullRecord::FullRecord;

  // A new store holding copies of the records' bytes in list order.
  static DisplayAssets create(const std::vector<DisplayData>& records);

  // The records at the start of the store, as windows onto it. The walk stops
  // (with a log line) at the first position that begins no record and at a
  // record that runs past the end, which is left out.
  std::vector<DisplayData> datas() const;

  // Where the records at the start of the store end. A last record that runs
  // past the end counts whole, so this can exceed the store's length.
  std::uint32_t used_len() const;

  std::size_t len() const { return bytes_.len(); }
};

}  // namespace zuvi::api::zuvi_device::structures
