/*
 * Writes a firmware image to a device in bootloader mode: an optional erase, the image chunk by
 * chunk, then a verify request. One coroutine drives it all and awaits each reply before it sends
 * the next packet, so no two requests overlap on the channel. The first failure or a raised stop
 * flag ends the sequence with the step it happened in. The observer's callbacks run on whichever
 * thread resumed the coroutine, so a slow one delays the transfer.
 */
#include "zuvi/api/bootloader/flash_sequence.hpp"

namespace zuvi::api::bootloader {

namespace {

void tell(const std::function<void(const std::string&)>& to, const std::string& line) {
  if (to) to(line);
}

void tell(const std::function<void(FlashStep)>& to, FlashStep step) {
  if (to) to(step);
}

// The message is logged before it is moved into the result.
FlashResult failure(FlashStep step, std::string message, const FlashObserver& observer) {
  tell(observer.log, message);
  return {step, std::move(message)};
}

FlashResult stopped(FlashStep step) { return {step, "Stopped"}; }

}  // namespace

// These references point into the coroutine's own copy of the request, so they stay valid across
// every co_await. The request's stop must point to a flag, as it is read without a null test.
runtime::Task<FlashResult> flash_image(std::shared_ptr<HidPassiveRW> channel, FlashRequest request,
                                       FlashObserver observer) {
  const Bytes& image = request.image;
  const auto& dialect = request.dialect;
  const auto size = static_cast<std::uint32_t>(image.size());

  if (request.erase) {
    tell(observer.started, FlashStep::erase);
    const Bytes erase = erase_request(size, dialect);
    tell(observer.log, "erase flash: " + hex_dump(erase));
    const auto reply = co_await channel->request(erase, kEraseTimeLimit);
    // The flag is read before the reply, so a stop during the wait is reported as "Stopped" even
    // when no reply came.
    if (request.stop->load()) co_return stopped(FlashStep::erase);
    if (!reply) co_return failure(FlashStep::erase, "Failed to erase flash: no response", observer);
    if (flash_status(*reply, dialect) != 0)
      co_return failure(FlashStep::erase, "Failed to erase flash: " + hex_dump(*reply), observer);
    tell(observer.log, "Erase flash result: " + hex_dump(*reply));
    tell(observer.succeeded, FlashStep::erase);
  }

  tell(observer.started, FlashStep::write);
  tell(observer.log, "Writing flash...");
  // An image of two and a half chunks takes three writes, the last one half full. An empty image
  // sends none and goes straight on to verification.
  for (std::size_t offset = 0; offset < image.size(); offset += kChunkSize) {
    if (request.stop->load()) co_return stopped(FlashStep::write);
    const std::size_t n = std::min(kChunkSize, image.size() - offset);
    auto packet = write_request(static_cast<std::uint32_t>(offset),
                                std::span<const std::uint8_t>(image).subspan(offset, n), dialect);
    if (!packet) co_return failure(FlashStep::write, "Failed to write flash, " + packet.error(), observer);
    const auto reply = co_await channel->request(std::move(*packet));
    if (request.stop->load()) co_return stopped(FlashStep::write);
    if (!reply) co_return failure(FlashStep::write, "Failed to write flash, res == null", observer);
    const auto status = flash_status(*reply, dialect);
    // A missing status byte counts as a failure too and is printed as "null".
    if (status != 0) {
      if (status == 2) tell(observer.log, "msg from device: " + identification_text(*reply));
      co_return failure(FlashStep::write,
                        "Failed to write flash, res == " + (status ? std::to_string(*status) : "null"), observer);
    }
    const std::size_t written = offset + n;
    // Reports chunk indices 0, kProgressEveryChunks, twice that and so on, plus the last chunk, so
    // the final report shows the full size.
    if ((offset / kChunkSize) % kProgressEveryChunks == 0 || written == image.size()) {
      if (observer.progress) observer.progress(written, image.size());
      tell(observer.log_overwrite,
           "Write flash progress: " + std::to_string(written) + "/" + std::to_string(image.size()));
    }
  }
  tell(observer.succeeded, FlashStep::write);
  tell(observer.log, "Firmware upload completed");

  tell(observer.started, FlashStep::verify);
  const Bytes verify = verify_request(size, dialect);
  tell(observer.log, "Verifying firmware... " + decimal_list(verify));
  const auto reply = co_await channel->request(verify);
  if (request.stop->load()) co_return stopped(FlashStep::verify);
  if (!reply || !verify_accepted(*reply, dialect))
    co_return failure(FlashStep::verify,
                      "Failed to verify firmware " + (reply ? decimal_list(*reply) : std::string("null")), observer);
  tell(observer.log, "Firmware verified");
  tell(observer.succeeded, FlashStep::verify);
  co_return FlashResult{};
}

}  // namespace zuvi::api::bootloader
