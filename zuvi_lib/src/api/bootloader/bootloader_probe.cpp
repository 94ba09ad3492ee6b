/*
 * Asks a device over a HidPassiveRW channel what it is running: a bootloader, which one, or an
 * application that can enter it. Each probe is a coroutine that sends one request, checks the
 * reply from the outside in and ends with false or an absent value at the first check that fails.
 * Every outcome also goes to the optional log. The probes share no state, but a channel holds only
 * one waiting request, so they must run one after another on it.
 */
#include "zuvi/api/bootloader/bootloader_probe.hpp"

namespace zuvi::api::bootloader {

namespace {

void say(const ProbeLog& log, const std::string& line) {
  if (log) log(line);
}

std::string dump(const HidPassiveRW::Reply& reply) { return reply ? hex_dump(*reply) : "null"; }

}  // namespace

// The channel is taken by value so that the coroutine keeps it alive while it waits for the reply.
runtime::Task<bool> identifies_as_bootloader(std::shared_ptr<HidPassiveRW> channel, ProbeLog log) {
  const auto info = co_await channel->request(device_info_request());
  say(log, "request 0x00: " + dump(info));
  if (!info || byte_at(*info, 1) != 2) co_return false;
  say(log, "msg: " + identification_text(*info));
  if (!is_bootloader_identification(*info)) {
    say(log, "Not bootloader");
    co_return false;
  }
  say(log, "Bootloader detected");
  co_return true;
}

// Only the command byte of the default dialect is replaced, because check_firmware_request uses
// nothing else of it.
runtime::Task<std::optional<std::uint16_t>> bootloader_model_code(std::shared_ptr<HidPassiveRW> channel,
                                                                   std::uint8_t check_firmware, ProbeLog log) {
  BootloaderDialect dialect;
  dialect.check_firmware = check_firmware;
  const auto check = co_await channel->request(check_firmware_request(dialect));
  say(log, "request " + std::to_string(check_firmware) + ": " + dump(check));
  const auto status = check ? byte_at(*check, 1) : std::nullopt;
  const auto model = check ? word_at(*check, 5) : std::nullopt;
  // A reply too short for a status fails here as well: an absent status differs from both 0 and 1.
  // The model code needs bytes 5 and 6, so at least seven bytes.
  if ((status != 0 && status != 1) || !model) {
    say(log, "Failed to check firmware");
    co_return std::nullopt;
  }
  say(log, "bootloader model code: " + std::to_string(*model));
  co_return *model;
}

runtime::Task<std::optional<ApplicationIdentity>> application_identity(std::shared_ptr<HidPassiveRW> channel,
                                                                       ProbeLog log) {
  const auto info = co_await channel->request(device_info_request());
  if (!info) {
    say(log, "Failed to get device info");
    co_return std::nullopt;
  }
  if (byte_at(*info, 1) != 0) {
    say(log, "Device info returns unsuccess " + hex_dump(*info));
    co_return std::nullopt;
  }
  // Checked before the command list, because lists_bootloader also returns false for a damaged
  // reply and the log would then give the wrong reason.
  if (!device_info_intact(*info)) {
    say(log, "Device info crc error " + hex_dump(*info));
    co_return std::nullopt;
  }
  if (!lists_bootloader(*info)) {
    say(log, "Device don;t have bootloader");
    co_return std::nullopt;
  }
  // An intact reply that lists commands reaches byte 11, so both words are there.
  const ApplicationIdentity identity{*word_at(*info, 3), *word_at(*info, 5)};
  say(log, "ver: " + std::to_string(identity.version) + ", modelCode: " + std::to_string(identity.model_code));
  co_return identity;
}

}  // namespace zuvi::api::bootloader
