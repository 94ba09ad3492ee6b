#pragma once
// The device's addressable stores (script slots 0x1A, image store 0x20, menu
// assets 0x2B) and its LCD frame buffer (0x25), served on an EmulatedFirmware
// as the device answers them: length queries with status 17, reads answered
// with address and data, writes confirmed with their address. Faults can be
// set per chunk address.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "support/emulated_firmware/emulated_firmware.hpp"

namespace zuvi::testing {

class AddressableStores {
 public:
  // What to do with requests for one chunk address.
  struct ChunkFault {
    int refuse = 0;       // answer status 16 this many times
    int drop = 0;         // stay silent this many times
    int wrong_address = 0;  // answer with another chunk's address this many times
    int no_data = 0;      // answer with the address but no data this many times
  };

  explicit AddressableStores(EmulatedFirmware& firmware);

  // Gives a slot of a store its size (zero-filled) or its content.
  void set_slot(std::uint8_t cmd, std::uint8_t slot, Bytes content);
  Bytes slot(std::uint8_t cmd, std::uint8_t slot) const;
  void fault_at(std::uint8_t cmd, std::uint32_t address, ChunkFault fault);
  // Data bytes per read reply (the device's choice); 0: as many as fit.
  void set_read_chunk(std::size_t bytes) { read_chunk_ = bytes; }
  // The frame the device sends back in 0x25 replies.
  void set_frame(Bytes frame);
  // From now on each 0x25 request is answered with the frame `source`
  // draws then (a device that draws its screen), instead of a set frame.
  void set_frame_source(std::function<Bytes()> source);
  // The frame the next 0x25 request is answered with.
  Bytes frame() const;
  // Addresses of the reads and writes the device received, per command.
  std::vector<std::uint32_t> reads(std::uint8_t cmd) const;
  std::vector<std::uint32_t> writes(std::uint8_t cmd) const;

 private:
  std::optional<FirmwareReply> serve(const FirmwareRequest& request);
  void send_frame(std::uint8_t report_id);

  EmulatedFirmware& firmware_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::uint8_t, std::uint8_t>, Bytes> slots_;
  std::map<std::pair<std::uint8_t, std::uint32_t>, ChunkFault> faults_;
  std::map<std::uint8_t, std::vector<std::uint32_t>> reads_, writes_;
  std::size_t read_chunk_ = 0;
  Bytes frame_;
  std::function<Bytes()> frame_source_;
};

}  // namespace zuvi::testing
