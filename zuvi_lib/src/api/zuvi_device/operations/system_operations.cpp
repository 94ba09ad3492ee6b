// Commands on the device as a whole: save, restart, factory reset, the
// bootloader switch, and the password lock.
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;
using byte_converter::Bytes;

namespace {

// A password record's content: 4 bytes at least, terminator included (the
// program's shortest, 3 characters and their zero, still goes out), and 32
// bytes at most before the terminator, so that the 32 characters the device
// keeps fit with the zero the program appends.
constexpr std::size_t kMinPasswordBytes = 4;
constexpr std::size_t kMaxPasswordCharacters = 32;

Bytes guard_bytes() {
  return {static_cast<std::uint8_t>(system_command::kGuard & 0xFF),
          static_cast<std::uint8_t>(system_command::kGuard >> 8)};
}

// Guard, action code, complement of the action code.
Bytes system_command_payload(std::uint8_t action) {
  Bytes payload = guard_bytes();
  payload.push_back(action);
  payload.push_back(static_cast<std::uint8_t>(~action));
  return payload;
}

// A device that carries out a restart goes silent: once the command is out,
// no reply counts as done. Failing to reach the device, or a refusal, does not.
runtime::Task<bool> restart_command(u128 uuid, std::uint8_t action) {
  auto pending = engine::exchange(uuid, engine::get_report_id(uuid), report_codec::kEchoRequest,
                                  cmd::kSystemCommand, 0,
                                  Record(RwBytes::new_(system_command_payload(action))));
  auto outcome = co_await pending;
  if (!outcome) co_return outcome.error() == engine::ExchangeFailure::NoReply;
  auto status = outcome->first.status();
  co_return status && report_codec::is_success_status(*status);
}

// The checks both lock commands make before anything is sent. The content is
// measured, never shown.
std::optional<PasswordError> check_password(const StringContent& password) {
  if (password.encoding_byte() != byte_converter::kEncodingUtf8) return PasswordError::NotAscii;
  const Bytes content = password.into_vec();
  const std::size_t characters = !content.empty() && content.back() == 0 ? content.size() - 1 : content.size();
  if (content.size() < kMinPasswordBytes || characters > kMaxPasswordCharacters) return PasswordError::BadLength;
  return std::nullopt;
}

runtime::Task<Result<bool, PasswordError>> accepted(runtime::Task<std::optional<Record>> pending) {
  auto reply = co_await pending;
  co_return reply.has_value();
}

runtime::Task<bool> confirmed(runtime::Task<std::optional<RwBytes>> pending) {
  auto reply = co_await pending;
  co_return reply.has_value();
}

runtime::Task<Result<bool, PasswordError>> password_command(u128 uuid, std::uint8_t command,
                                                            StringContent password) {
  if (auto refused = check_password(password)) {
    log::warning_log(password_error_text(*refused));
    return runtime::Task<Result<bool, PasswordError>>::ready(err(*refused));
  }
  return accepted(exchange(uuid, command, 0, Record(std::move(password))));
}

}  // namespace

const char* password_error_text(PasswordError error) {
  switch (error) {
    case PasswordError::NotAscii: return "Password must be ASCII";
    case PasswordError::BadLength: return "Password length must be between 4 and 32";
  }
  return "";
}

runtime::Task<bool> ZuviDevice::save_all() const {
  return confirmed(exchange_record(uuid, cmd::kSaveAll, 0, RwBytes::new_(guard_bytes())));
}

runtime::Task<bool> ZuviDevice::reboot() const { return restart_command(uuid, system_command::kReboot); }

runtime::Task<bool> ZuviDevice::recovery() const {
  return restart_command(uuid, system_command::kRecovery);
}

runtime::Task<bool> ZuviDevice::into_bootloader() const {
  return restart_command(uuid, system_command::kBootloader);
}

runtime::Task<Result<bool, PasswordError>> ZuviDevice::lock_device(StringContent password) const {
  return password_command(uuid, cmd::kLock, std::move(password));
}

runtime::Task<Result<bool, PasswordError>> ZuviDevice::unlock_device(StringContent password) const {
  return password_command(uuid, cmd::kUnlock, std::move(password));
}

}  // namespace zuvi::api::zuvi_device::device
