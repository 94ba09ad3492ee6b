/*
 * Tells a finished list from a truncated one with a single extra request, judged by the reply's
 * status alone.
 */
#include "device_context/whole_lists.hpp"

#include "zuvi/api/zuvi_device/report_codec.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace {

namespace codec = zuvi::api::zuvi_device::report_codec;
namespace dev = zuvi::api::zuvi_device::device;
namespace st = zuvi::api::zuvi_device::structures;

// The device answers no list beyond this index.
constexpr std::size_t kLastListIndex = 254;

}  // namespace

zuvi::runtime::Task<bool> listComplete(zuvi::api::zuvi_device::ZuviDevice device, std::uint8_t cmd,
                                       std::size_t count, bool texts) {
  // A list of 255 records fills indexes 0 to 254, so it is complete without asking; the check also
  // keeps the one-byte cast below lossless.
  if (count > kLastListIndex) co_return true;
  dev::Record empty = texts ? dev::Record(st::StringContent::empty()) : dev::Record(dev::RwBytes::new_({}));
  auto pending = device.request_with_header(device.get_report_id(), codec::kEchoRequest, cmd,
                                            static_cast<std::uint8_t>(count), std::move(empty));
  auto reply = co_await pending;
  if (!reply) co_return false;
  const auto status = reply->first.status();
  // A reply without a status proves nothing, so it counts as cut short, like no reply.
  co_return status && !codec::is_success_status(*status);
}
