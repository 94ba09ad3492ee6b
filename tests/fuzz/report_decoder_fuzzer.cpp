// The receive side of the device protocol: a sequence of reports, as a
// device (or anything posing as one) may send them, joined by one decoder
// with requests waiting for their replies.
//
// Input: records of [control byte][length, 16 bits LE][report bytes]. The
// control byte's bits:
//   0x01  a request waits for the report's (report id, command, index) first
//   0x02  ... and has sent its last report (its slot is armed)
//   0x04  the report's checksum is filled in, as a device would
//   0x08  the screen buffer is resized to the report's length first
//   0x10  the waiting request gives up after the report
#include <chrono>
#include <cstdint>

#include "fuzz_support.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"
#include "zuvi/api/zuvi_device/structures/broadcast.hpp"

namespace {

using namespace zuvi::api::zuvi_device::report_codec;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::BroadCast;

void fill_checksum(Bytes& report) {
  if (report.size() < kHeaderSize) return;
  report[2] = report[3] = 0;
  const std::uint16_t sum = checksum(report);
  report[2] = static_cast<std::uint8_t>(sum);
  report[3] = static_cast<std::uint8_t>(sum >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuvi_fuzz::Input input(data, size);
  auto decoder = std::make_shared<ReportDecoder>(zuvi::u128{}, [](zuvi::u128, Bytes body) {
    for (const auto& item : BroadCast::new_(RwBytes::new_(std::move(body))).data()) (void)item.data();
  });
  while (!input.empty()) {
    const std::uint8_t control = input.u8();
    Bytes report = input.take(input.u16());
    if (control & 0x04) fill_checksum(report);
    if (control & 0x08) (void)decoder->resized_screen_buffer(report.size());

    std::shared_ptr<ReplySlot> slot;
    if ((control & 0x01) && report.size() >= kHeaderSize) {
      slot = decoder->register_slot(MessageKey{report[0], report[6], report[7]},
                                    [](const Reply& reply) { return reply.payload.size() % 2 == 0; },
                                    [](std::optional<Reply> reply) {
                                      if (reply) (void)reply->status();
                                    });
      if (control & 0x02) decoder->arm(slot, std::nullopt);
    }
    (void)decoder->join(std::move(report));
    if (slot && (control & 0x10)) decoder->withdraw(slot);
  }
  Bytes screen;
  decoder->get_screen_buffer(screen);
  return 0;
}
