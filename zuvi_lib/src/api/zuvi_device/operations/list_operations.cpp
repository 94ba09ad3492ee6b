// Record lists: every record of one kind, read index by index.
#include "api/zuvi_device/commands.hpp"
#include "api/zuvi_device/operations/record_exchange.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;

namespace {
runtime::Task<std::vector<StringContent>> read_all_texts_async(u128 uuid, std::uint8_t command) {
  return runtime::spawn([=] { return read_all_texts(uuid, command); });
}
}  // namespace

runtime::Task<std::vector<StringContent>> ZuviDevice::get_passwords() const {
  return read_all_texts_async(uuid, cmd::kPassword);
}

runtime::Task<std::vector<StringContent>> ZuviDevice::get_strings() const {
  return read_all_texts_async(uuid, cmd::kString);
}

runtime::Task<std::vector<StringContent>> ZuviDevice::get_script_names() const {
  return read_all_texts_async(uuid, cmd::kScriptName);
}

}  // namespace zuvi::api::zuvi_device::device
