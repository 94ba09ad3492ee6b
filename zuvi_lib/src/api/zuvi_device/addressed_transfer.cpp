/*
 * Moves a slot's bytes from and to a device in chunks, each tied to a 32-bit address. Both reads
 * first ask for the slot's size, then request data at the address equal to the bytes received so
 * far; read_region gathers the chunks and stream_region hands them to a sink. A write is cut into
 * a complete plan first and then sent chunk by chunk. Calls into the program run on a strand
 * beside the transfer, which learns of a stop through a shared atomic and waits for the strand to
 * drain before it ends.
 */
#include "api/zuvi_device/addressed_transfer.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/runtime/strand.hpp"

namespace zuvi::api::zuvi_device::device::transfer {

using log::debug_log;

namespace {

// Sent where an address would stand, to ask for the slot's length instead of its data.
constexpr std::uint32_t kLengthQuery = 0xFFFFFFFF;
constexpr std::size_t kAddressSize = 4;

Bytes le32(std::uint32_t value) {
  // Lowest byte first: 0x00000400 becomes 00 04 00 00.
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::uint32_t read_le32(const Bytes& bytes) {
  // Needs at least four bytes, which callers check first. The top byte is widened before the shift
  // so that a value of 0x80 or more does not run into an int's sign bit.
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
runtime::Task<std::optional<Bytes>> send_chunk(Region region, Bytes payload, std::uint32_t address) {
  // The payload must already start with `address`; the separate argument only feeds the reply
  // filter.
  auto pending = engine::exchange(region.uuid, engine::get_report_id(region.uuid),
                                  report_codec::kEchoRequest, region.cmd, region.slot,
                                  Record(RwBytes::new_(std::move(payload))), answers_address(address));
  auto outcome = co_await pending;
  if (!outcome) co_return std::nullopt;
  auto status = outcome->first.status();
  // A missing or unsuccessful status counts like a failed exchange, so callers can simply try
  // again.
  if (!status || !report_codec::is_success_status(*status)) co_return std::nullopt;
  co_return std::get<RwBytes>(outcome->second).into_vec();
}

std::string list_text(const std::vector<int>& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + std::to_string(numbers[i]);
  return out + "]";
}

// The slot's size when it is sane; logs and gives nothing otherwise.
runtime::Task<std::optional<std::uint32_t>> sane_len(Region region) {
  auto pending = get_addressable_data_len(region);
  const std::uint32_t size = co_await pending;
  // Zero stands for a failed length query as well as an empty slot.
  if (size == 0) co_return std::nullopt;
  if (size > kMaxRegionSize) {
    log::warning_log("Region size too large: " + std::to_string(size));
    co_return std::nullopt;
  }
  co_return size;
}

// The chunks of a block-aligned write, cut before anything is sent.
struct WritePlan {
  // Each chunk's address, and the payload that begins with that same address in little-endian
  // form.
  std::vector<std::pair<std::uint32_t, Bytes>> chunks;
  std::size_t length = 0;
};

std::optional<WritePlan> plan_write(const Region& region, const RwBytes& data, std::uint64_t address) {
  // The whole data in hex: built only when it is logged.
  if (log::debug_enabled())
    debug_log("set_addressable_data: " + data.debug_string() + " at " + std::to_string(address));
  // Every payload gives up four bytes to its address, leaving this much room for data.
  const std::size_t chunk_size =
      report_codec::chunk_size(engine::get_report_id(region.uuid)) - kAddressSize;
  const std::uint64_t length = data.len();
  if (length == 0) {
    // An empty image would only overwrite the slot's first block with zeros.
    debug_log("set_addressable_data: no data to write");
    return std::nullopt;
  }
  // `data` is the whole image and `address` a position in it, rounded down to a block. If blocks
  // were 4096 bytes, 5000 bytes at address 4100 would give start 4096 and end 8192: the last 904
  // bytes, padded with zeros to a full block.
  const std::uint64_t start = address / kBlockSize * kBlockSize;
  // When the data ends exactly at `start`, rounding up would give an empty range, so one block is
  // planned instead, filled with zeros by the resize below.
  const std::uint64_t end =
      length == start ? start + kBlockSize : (length + kBlockSize - 1) / kBlockSize * kBlockSize;
  debug_log("set_addressable_data: address: " + std::to_string(start) +
            " addr_end: " + std::to_string(end) + " data len: " + std::to_string(length));
  // Keeps the erase below within the data; `start` equal to the length is still allowed.
  if (start > length) {
    // Appended in place: GCC 12 takes `std::string(...) + "..."` here for a
    // copy out of the string's bounds.
    log::warning_log(std::string("Can not get ref_at in set_addressable_data ")
                         .append(length % kBlockSize != 0 ? "0" : "1"));
    return std::nullopt;
  }
  // An end of exactly 2^32 passes, as the last chunk still starts below it and its address fits 32
  // bits.
  if (end > (std::uint64_t{1} << 32)) {
    log::warning_log("set_addressable_data: addresses beyond 32 bits: " + std::to_string(end));
    return std::nullopt;
  }
  Bytes range = data.into_vec();
  range.erase(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(start));
  range.resize(static_cast<std::size_t>(end - start), 0);
  if (log::debug_enabled()) debug_log("set_addressable_data: bytes: " + RwBytes::new_(range).debug_string());
  WritePlan plan;
  plan.length = range.size();
  // With room for 1000 bytes, a 4096-byte range gives five chunks, the last holding 96.
  for (std::size_t offset = 0; offset < range.size(); offset += chunk_size) {
    const auto chunk_address = static_cast<std::uint32_t>(start + offset);
    Bytes payload = le32(chunk_address);
    auto from = range.begin() + static_cast<std::ptrdiff_t>(offset);
    payload.insert(payload.end(), from,
                   from + static_cast<std::ptrdiff_t>(std::min(chunk_size, range.size() - offset)));
    plan.chunks.emplace_back(chunk_address, std::move(payload));
  }
  return plan;
}

// The program's side of a transfer: its calls run in order on a pool worker,
// and a `false` from it stops the transfer at the next chunk.
struct ProgramSide {
  std::shared_ptr<runtime::Strand> strand = runtime::Strand::create();
  // Negative while the program wants more. Shared with the posted jobs, which set it when the
  // program answers false: stream_region stores 0, write_region the number of chunks handled by
  // then.
  std::shared_ptr<std::atomic<int>> stopped_at = std::make_shared<std::atomic<int>>(-1);
  bool stopped() const { return stopped_at->load() >= 0; }
};

}  // namespace

runtime::Task<std::uint32_t> get_addressable_data_len(Region region) {
  auto pending = engine::exchange(region.uuid, engine::get_report_id(region.uuid),
                                  report_codec::kEchoRequest, region.cmd, region.slot,
                                  Record(RwBytes::new_(le32(kLengthQuery))));
  auto outcome = co_await pending;
  // Anything but a length answer gives 0, as does a payload below that is too short to hold a
  // number.
  if (!outcome || outcome->first.status() != report_codec::kStatusLengthAnswer) co_return 0;
  Bytes payload = std::get<RwBytes>(outcome->second).into_vec();
  co_return payload.size() < kAddressSize ? 0 : read_le32(payload);
}

runtime::Task<std::optional<Bytes>> get_addressable_data_with_addr(Region region, std::uint32_t address) {
  return send_chunk(region, le32(address), address);
}

runtime::Task<std::optional<std::pair<std::uint32_t, Bytes>>> read_region(Region region) {
  auto asked = sane_len(region);
  auto size = co_await asked;
  if (!size) co_return std::nullopt;
  Bytes buffer;
  buffer.reserve(*size);
  while (buffer.size() < *size) {
    // The bytes gathered so far are the next address, so the device's replies decide the chunk
    // size.
    const auto address = static_cast<std::uint32_t>(buffer.size());
    std::optional<Bytes> chunk;
    // Retries ask for the same address; once the tries run out, the whole read is given up, since
    // a gap cannot be skipped.
    for (int attempt = 0; attempt < kChunkTries && !chunk; ++attempt) {
      auto pending = get_addressable_data_with_addr(region, address);
      chunk = co_await pending;
    }
    if (!chunk) {
      log::warning_log("Can not get data at address " + std::to_string(address));
      co_return std::nullopt;
    }
    if (chunk->size() < kAddressSize) {
      log::warning_log("Can not get address for data_packet");
      co_return std::nullopt;
    }
    if (chunk->size() == kAddressSize) {  // no data: the read would never advance
      log::warning_log("Can not get data for data_packet");
      co_return std::nullopt;
    }
    buffer.insert(buffer.end(), chunk->begin() + kAddressSize, chunk->end());
  }
  auto closing = get_addressable_data_len(region);  // the closing length query
  co_await closing;
  co_return std::make_pair(*size, std::move(buffer));
}

runtime::Task<void> stream_region(Region region, utility::SafeCallbackVecU8 sink) {
  ProgramSide program;
  // Data reaches the sink until it answers false; end marks always do.
  auto hand_over = [&program, sink](Bytes data, bool end_mark) {
    program.strand->post([sink, data = std::move(data), end_mark, stopped_at = program.stopped_at]() mutable {
      if (end_mark) {
        sink.invoke_blocking(std::move(data));
        return;
      }
      // Chunks may already be queued when the sink answers false; this check drops them.
      if (stopped_at->load() >= 0) return;
      if (!sink.invoke_blocking(std::move(data))) {
        debug_log("on_data_recv done");
        stopped_at->store(0);
      }
    });
  };
  auto asked = sane_len(region);
  auto size = co_await asked;
  if (!size) {
    hand_over({}, true);
    auto drained = program.strand->drained();
    co_await drained;
    co_return;
  }
  // Posted like an end mark so that the sink's answer to the size is ignored and cannot stop the
  // stream.
  hand_over(le32(*size), true);
  constexpr int kMaxMisses = 3;
  std::uint32_t received = 0;
  int misses = 0;
  while (received < *size && !program.stopped()) {
    auto pending = get_addressable_data_with_addr(region, received);
    auto chunk = co_await pending;
    if (!chunk) {
      // Three misses in a row are forgiven at one address and the fourth ends the loop; any reply
      // resets the count.
      if (misses == kMaxMisses) break;
      ++misses;
      continue;
    }
    misses = 0;
    if (chunk->size() <= kAddressSize) {  // no address, or no data to advance by
      hand_over({}, true);
      break;
    }
    // Only data moves the address on: a reply of 1004 bytes advances it by 1000.
    received += static_cast<std::uint32_t>(chunk->size() - kAddressSize);
    hand_over(Bytes(chunk->begin() + kAddressSize, chunk->end()), false);
  }
  auto closing = get_addressable_data_len(region);  // the closing length query
  co_await closing;
  hand_over({}, true);
  auto drained = program.strand->drained();
  co_await drained;
}

runtime::Task<bool> write_region(Region region, RwBytes data, std::uint64_t address, Progress on_progress) {
  // An empty or out-of-range write is refused here, before anything reaches the device.
  auto plan = plan_write(region, data, address);
  if (!plan) co_return false;
  const std::size_t total = plan->chunks.size();
  ProgramSide program;
  std::vector<int> failed;
  int done = 0;
  for (std::size_t k = 0; k < total && !program.stopped(); ++k) {
    bool confirmed = false;
    for (int attempt = 0; attempt < kChunkTries && !confirmed; ++attempt) {
      auto pending = send_chunk(region, plan->chunks[k].second, plan->chunks[k].first);
      confirmed = (co_await pending).has_value();
    }
    // A chunk that fails all its tries does not end the write; the rest are still sent, and the
    // result is false at the end.
    if (!confirmed) failed.push_back(static_cast<int>(k));
    // Counts failed chunks too, so progress still reaches 1: the second of five chunks reports
    // 0.4.
    ++done;
    if (on_progress) {
      const float fraction = static_cast<float>(done) / static_cast<float>(total);
      program.strand->post([on_progress, fraction, done, stopped_at = program.stopped_at] {
        // `done` is at least 1 here, so storing it always reads as stopped.
        if (stopped_at->load() < 0 && !on_progress(fraction)) stopped_at->store(done);
      });
    }
  }
  // Waiting comes before the stop check, so a false answer to the very last progress call still
  // makes the result false.
  auto drained = program.strand->drained();
  co_await drained;
  if (program.stopped()) {
    debug_log("set_addressable_data: on_progress done at index " + std::to_string(program.stopped_at->load()));
    co_return false;
  }
  auto closing = get_addressable_data_len(region);  // the closing length query
  co_await closing;
  if (failed.empty()) {
    debug_log("send addressable data complate with len " + std::to_string(plan->length) + " in " +
              std::to_string(total) + " packets");
    co_return true;
  }
  log::warning_log("send addressable data failed with packets " + list_text(failed));
  co_return false;
}

}  // namespace zuvi::api::zuvi_device::device::transfer
