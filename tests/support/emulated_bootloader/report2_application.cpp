#include "support/emulated_bootloader/report2_application.hpp"

#include "support/emulated_hid/descriptors.hpp"

namespace zuvi::testing {

namespace {

constexpr std::uint8_t kReport = 0x02;

Bytes framed(std::uint8_t status, const Bytes& payload) {
  Bytes out{kReport, status, static_cast<std::uint8_t>(payload.size())};
  // Room for the whole report first: GCC 12 takes the head growing in place
  // for a copy out of its bounds.
  out.reserve(out.size() + payload.size() + 1);
  out.insert(out.end(), payload.begin(), payload.end());
  std::uint8_t sum = 0;
  for (auto b : out) sum = static_cast<std::uint8_t>(sum + b);
  out.push_back(sum);
  return out;
}

}  // namespace

Report2Application::Report2Application(std::uint16_t product_id, std::uint16_t version, std::uint16_t model_code)
    : version_(version), model_code_(model_code) {
  EmulatedDevice::Config config;
  config.vendor_id = 0x8089;
  config.product_id = product_id;
  config.product_name = "Older pad";
  config.interfaces.push_back({"", bootloader_descriptor(), {}});
  device_ = std::make_shared<EmulatedDevice>(std::move(config));
  device_->set_output_handler(0, [this](const Bytes& report) { on_output(report); });
}

Report2Application::~Report2Application() { device_->set_output_handler(0, nullptr); }

void Report2Application::on_output(const Bytes& report) {
  if (report.size() < 2 || report[0] != kReport) return;
  if (report[1] != 0x00) {
    ++other_requests_;
    device_->send_input(0, framed(0, {}));
    return;
  }
  // Version, model code, four bytes not read, then the supported commands.
  const Bytes payload{static_cast<std::uint8_t>(version_ >> 8), static_cast<std::uint8_t>(version_),
                      static_cast<std::uint8_t>(model_code_ >> 8), static_cast<std::uint8_t>(model_code_),
                      0, 0, 0, 0, 0x00, 0x01, 0xFF};
  device_->send_input(0, framed(0, payload));
}

}  // namespace zuvi::testing
