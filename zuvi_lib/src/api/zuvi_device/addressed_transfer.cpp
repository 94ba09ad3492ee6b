#include "api/zuvi_device/addressed_transfer.hpp"

#include <algorithm>

#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"

namespace zuvi::api::zuvi_device::device::transfer {

using log::debug_log;

namespace {

constexpr std::uint32_t kLengthQuery = 0xFFFFFFFF;
constexpr std::size_t kAddressSize = 4;

Bytes le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::uint32_t read_le32(const Bytes& bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (bytes[1] << 8) | (bytes[2] << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A reply that carries an address is the answer to the chunk with that
// address only; a reply too short to carry one cannot be told apart.
report_codec::ReplyFilter answers_address(std::uint32_t address) {
  return [address](const report_codec::Reply& reply) {
    return reply.payload.size() < kAddressSize || read_le32(reply.payload) == address;
  };
}

// One exchange of the transfer; the accepted reply's payload, or nothing.
std::optional<Bytes> send_chunk(const Region& region, Bytes payload, std::uint32_t address) {
  auto outcome = engine::exchange(region.uuid, engine::get_report_id(region.uuid),
                                  report_codec::kEchoRequest, region.cmd, region.slot,
                                  Record(RwBytes::new_(std::move(payload))), answers_address(address));
  if (!outcome) return std::nullopt;
  auto status = outcome->first.status();
  if (!status || !report_codec::is_success_status(*status)) return std::nullopt;
  return std::get<RwBytes>(outcome->second).into_vec();
}

std::string list_text(const std::vector<int>& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + std::to_string(numbers[i]);
  return out + "]";
}

// The slot's size when it is sane; logs and gives nothing otherwise.
std::optional<std::uint32_t> sane_len(const Region& region) {
  std::uint32_t size = data_len(region);
  if (size == 0) return std::nullopt;
  if (size > kMaxRegionSize) {
    debug_log("Region size too large: " + std::to_string(size));
    return std::nullopt;
  }
  return size;
}

}  // namespace

std::uint32_t data_len(const Region& region) {
  auto outcome = engine::exchange(region.uuid, engine::get_report_id(region.uuid),
                                  report_codec::kEchoRequest, region.cmd, region.slot,
                                  Record(RwBytes::new_(le32(kLengthQuery))));
  if (!outcome || outcome->first.status() != report_codec::kStatusLengthAnswer) return 0;
  Bytes payload = std::get<RwBytes>(outcome->second).into_vec();
  return payload.size() < kAddressSize ? 0 : read_le32(payload);
}

std::optional<Bytes> read_chunk(const Region& region, std::uint32_t address) {
  return send_chunk(region, le32(address), address);
}

std::optional<std::pair<std::uint32_t, Bytes>> read_region(const Region& region) {
  auto size = sane_len(region);
  if (!size) return std::nullopt;
  Bytes buffer;
  buffer.reserve(*size);
  while (buffer.size() < *size) {
    const auto address = static_cast<std::uint32_t>(buffer.size());
    std::optional<Bytes> chunk;
    for (int attempt = 0; attempt < kChunkTries && !chunk; ++attempt) chunk = read_chunk(region, address);
    if (!chunk) {
      debug_log("Can not get data at address " + std::to_string(address));
      return std::nullopt;
    }
    if (chunk->size() < kAddressSize) {
      debug_log("Can not get address for data_packet");
      return std::nullopt;
    }
    if (chunk->size() == kAddressSize) {  // no data: the read would never advance
      debug_log("Can not get data for data_packet");
      return std::nullopt;
    }
    buffer.insert(buffer.end(), chunk->begin() + kAddressSize, chunk->end());
  }
  data_len(region);  // the closing length query
  return std::make_pair(*size, std::move(buffer));
}

void stream_region(const Region& region, const utility::SafeCallbackVecU8& sink) {
  auto size = sane_len(region);
  if (!size) {
    sink.invoke_blocking({});
    return;
  }
  sink.invoke_blocking(le32(*size));
  constexpr int kMaxMisses = 3;
  std::uint32_t received = 0;
  int misses = 0;
  while (received < *size) {
    auto chunk = read_chunk(region, received);
    if (!chunk) {
      if (misses == kMaxMisses) break;
      ++misses;
      continue;
    }
    misses = 0;
    if (chunk->size() <= kAddressSize) {  // no address, or no data to advance by
      sink.invoke_blocking({});
      break;
    }
    if (!sink.invoke_blocking(Bytes(chunk->begin() + kAddressSize, chunk->end()))) {
      debug_log("on_data_recv done");
      break;
    }
    received += static_cast<std::uint32_t>(chunk->size() - kAddressSize);
  }
  data_len(region);  // the closing length query
  sink.invoke_blocking({});
}

bool write_region(const Region& region, const RwBytes& data, std::uint64_t address,
                  const Progress& on_progress) {
  debug_log("set_addressable_data: " + data.debug_string() + " at " + std::to_string(address));
  const std::size_t chunk_size =
      report_codec::chunk_size(engine::get_report_id(region.uuid)) - kAddressSize;
  const std::uint64_t length = data.len();
  if (length == 0) {
    // An empty image would only overwrite the slot's first block with zeros.
    debug_log("set_addressable_data: no data to write");
    return false;
  }
  const std::uint64_t start = address / kBlockSize * kBlockSize;
  const std::uint64_t end =
      length == start ? start + kBlockSize : (length + kBlockSize - 1) / kBlockSize * kBlockSize;
  debug_log("set_addressable_data: address: " + std::to_string(start) +
            " addr_end: " + std::to_string(end) + " data len: " + std::to_string(length));
  if (start > length) {
    debug_log(std::string("Can not get ref_at in set_addressable_data ") +
              (length % kBlockSize != 0 ? "0" : "1"));
    return false;
  }
  if (end > (std::uint64_t{1} << 32)) {
    debug_log("set_addressable_data: addresses beyond 32 bits: " + std::to_string(end));
    return false;
  }

  // The block range, cut into chunks before anything is sent.
  Bytes range = data.into_vec();
  range.erase(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(start));
  range.resize(static_cast<std::size_t>(end - start), 0);
  debug_log("set_addressable_data: bytes: " + RwBytes::new_(range).debug_string());
  std::vector<std::pair<std::uint32_t, Bytes>> chunks;
  for (std::size_t offset = 0; offset < range.size(); offset += chunk_size) {
    const auto chunk_address = static_cast<std::uint32_t>(start + offset);
    Bytes payload = le32(chunk_address);
    auto from = range.begin() + static_cast<std::ptrdiff_t>(offset);
    payload.insert(payload.end(), from, from + static_cast<std::ptrdiff_t>(std::min(chunk_size, range.size() - offset)));
    chunks.emplace_back(chunk_address, std::move(payload));
  }

  std::vector<int> failed;
  int done = 0;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    bool confirmed = false;
    for (int attempt = 0; attempt < kChunkTries && !confirmed; ++attempt)
      confirmed = send_chunk(region, chunks[k].second, chunks[k].first).has_value();
    if (!confirmed) failed.push_back(static_cast<int>(k));
    ++done;
    if (on_progress && !on_progress(static_cast<float>(done) / static_cast<float>(chunks.size()))) {
      debug_log("set_addressable_data: on_progress done at index " + std::to_string(done));
      return false;
    }
  }
  data_len(region);  // the closing length query
  if (failed.empty()) {
    debug_log("send addressable data complate with len " + std::to_string(range.size()) + " in " +
              std::to_string(chunks.size()) + " packets");
    return true;
  }
  debug_log("send addressable data failed with packets " + list_text(failed));
  return false;
}

}  // namespace zuvi::api::zuvi_device::device::transfer
