/*
 * Serves chunked reads and writes of byte stores, and sends whole frames in chunks. Handlers
 * registered on the firmware pass store requests to serve(), which finds the slot, records the
 * address, applies any fault left for it and then copies data. Frame requests go to send_frame(),
 * which sends its reports itself. Slots, faults and logs share one mutex, so a test may change or
 * inspect them between requests.
 */
#include "support/emulated_firmware/addressable_stores.hpp"

#include <algorithm>

namespace zuvi::testing {

namespace {

constexpr std::uint32_t kLengthQuery = 0xFFFFFFFF;
constexpr std::uint8_t kCmdScreenBuffer = 0x25;

// Needs four bytes from `at`; 34 12 00 00 gives 0x1234. with_address() is the reverse.
std::uint32_t le32(const Bytes& b, std::size_t at = 0) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes with_address(std::uint32_t address) {
  return {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
          static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
}

}  // namespace

AddressableStores::AddressableStores(EmulatedFirmware& firmware) : firmware_(firmware) {
  for (std::uint8_t cmd : {0x1A, 0x20, 0x2B})
    firmware_.on(cmd, [this](const FirmwareRequest& r) { return serve(r); });
  firmware_.on(kCmdScreenBuffer, [this](const FirmwareRequest& r) -> std::optional<FirmwareReply> {
    send_frame(r.report_id);
    return std::nullopt;  // the frame chunks are the answer
  });
}

void AddressableStores::set_slot(std::uint8_t cmd, std::uint8_t slot, Bytes content) {
  std::lock_guard lock(mutex_);
  slots_[{cmd, slot}] = std::move(content);
}

Bytes AddressableStores::slot(std::uint8_t cmd, std::uint8_t slot) const {
  std::lock_guard lock(mutex_);
  auto it = slots_.find({cmd, slot});
  return it == slots_.end() ? Bytes{} : it->second;
}

// Replaces the counts left for this address. The key holds no slot, so requests to different slots
// of one command use up the same counts.
void AddressableStores::fault_at(std::uint8_t cmd, std::uint32_t address, ChunkFault fault) {
  std::lock_guard lock(mutex_);
  faults_[{cmd, address}] = fault;
}

void AddressableStores::set_frame(Bytes frame) {
  std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
}

void AddressableStores::set_frame_source(std::function<Bytes()> source) {
  std::lock_guard lock(mutex_);
  frame_source_ = std::move(source);
}

// A source takes precedence over a set frame; setting an empty function brings the set frame back.
Bytes AddressableStores::frame() const {
  std::function<Bytes()> source;
  {
    std::lock_guard lock(mutex_);
    if (!frame_source_) return frame_;
    source = frame_source_;
  }
  // Drawn outside the lock: the source reads the stores too.
  return source();
}

std::vector<std::uint32_t> AddressableStores::reads(std::uint8_t cmd) const {
  std::lock_guard lock(mutex_);
  auto it = reads_.find(cmd);
  return it == reads_.end() ? std::vector<std::uint32_t>{} : it->second;
}

std::vector<std::uint32_t> AddressableStores::writes(std::uint8_t cmd) const {
  std::lock_guard lock(mutex_);
  auto it = writes_.find(cmd);
  return it == writes_.end() ? std::vector<std::uint32_t>{} : it->second;
}

std::optional<FirmwareReply> AddressableStores::serve(const FirmwareRequest& request) {
  std::lock_guard lock(mutex_);
  auto slot = slots_.find({request.cmd, request.index});
  if (slot == slots_.end()) return FirmwareReply{status::kIndexMissing, {}};
  if (request.payload.size() < 4) return FirmwareReply{status::kTooShort, {}};
  const std::uint32_t address = le32(request.payload);
  Bytes& content = slot->second;
  // Answered before logging and faults, so length queries appear in neither reads() nor writes().
  if (address == kLengthQuery) return FirmwareReply{status::kLengthAnswer, with_address(static_cast<std::uint32_t>(content.size()))};

  // Four bytes are an address alone, a read; anything after them is data to write.
  const bool is_write = request.payload.size() > 4;
  (is_write ? writes_ : reads_)[request.cmd].push_back(address);
  // Requests are logged before faults apply, so retries show up too. Counts run down in order:
  // with drop 1 and refuse 1, the first request meets silence, the second a refusal, the third is
  // served.
  auto& fault = faults_[{request.cmd, address}];
  if (fault.drop > 0) {
    --fault.drop;
    return std::nullopt;
  }
  if (fault.refuse > 0) {
    --fault.refuse;
    return FirmwareReply{status::kIndexMissing, {}};
  }
  // Keeps the subtractions below from wrapping round.
  if (address >= content.size()) return FirmwareReply{status::kIndexMissing, {}};

  if (is_write) {
    // Data past the end is cut off: 20 bytes at 90 in a 100-byte slot store 10, and the answer is
    // still kDone.
    std::size_t n = std::min(request.payload.size() - 4, content.size() - address);
    std::copy_n(request.payload.begin() + 4, n, content.begin() + address);
    return FirmwareReply{status::kDone, with_address(address)};
  }
  if (fault.no_data > 0) {
    --fault.no_data;
    return FirmwareReply{status::kDone, with_address(address)};
  }
  // The address takes 4 bytes of each payload, leaving 1012 or 52 for data. A 130-byte slot read
  // in 52s comes as 52, 52 and 26.
  std::size_t room = (request.report_id == 0x22 ? 1016 : 56) - 4;
  std::size_t n = std::min(read_chunk_ ? read_chunk_ : room, content.size() - address);
  std::uint32_t answered = address;
  if (fault.wrong_address > 0) {
    --fault.wrong_address;
    // Only the address is off; the data is still that of the chunk asked for.
    answered = address + 1;
  }
  Bytes reply = with_address(answered);
  reply.insert(reply.end(), content.begin() + address, content.begin() + address + static_cast<std::ptrdiff_t>(n));
  return FirmwareReply{status::kDone, std::move(reply)};
}

void AddressableStores::send_frame(std::uint8_t report_id) {
  // Taken once, so that all chunks belong to the same drawing.
  const Bytes frame = this->frame();
  const std::size_t room = (report_id == 0x22 ? 1016 : 56) - 4;
  // A frame of 120 bytes with room for 52 goes out at 0, 52 and 104, the last with 16 bytes; an
  // empty frame sends nothing.
  for (std::size_t at = 0; at < frame.size(); at += room) {
    Bytes payload = with_address(static_cast<std::uint32_t>(at));
    payload.insert(payload.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                   frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + room)));
    for (auto& report : device_framing::frame(report_id, 0x13, kCmdScreenBuffer, 0, 0, payload))
      firmware_.send_raw(report);
  }
}

}  // namespace zuvi::testing
