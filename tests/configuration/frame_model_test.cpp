// The frame's layout rules: the narrow width, the battery and the CPU text.
#include <gtest/gtest.h>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/frame_model.hpp"

namespace {

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DeviceInfo;

// Twelve zero bytes give a record long enough for both setters, so a test states just the two
// fields that matter to it.
DeviceInfo info(std::uint16_t modelCode, std::uint8_t battery) {
  auto record = DeviceInfo::new_(RwBytes::new_(std::vector<std::uint8_t>(12, 0)));
  record.model_code(modelCode);
  record.batt_lv(battery);
  return record;
}

TEST(FrameLayout, IsNarrowBelowAThousandPixels) {
  // The limit itself is not narrow, and 999.9 must not be rounded up to it.
  EXPECT_FALSE(frame_model::isNarrow(1000));
  EXPECT_TRUE(frame_model::isNarrow(999.9));
  EXPECT_FALSE(frame_model::isNarrow(1920));
}

TEST(FrameLayout, ShowsTheBatteryOfBatteryModelsThatReportALevel) {
  // Level 1 is already enough to show, while model 4096, one below this one, stays hidden even at
  // 80. A level of 0 counts as no report, so model 5000 hides it too.
  EXPECT_TRUE(frame_model::showsBattery(info(4097, 1)));
  EXPECT_FALSE(frame_model::showsBattery(info(4096, 80)));
  EXPECT_FALSE(frame_model::showsBattery(info(5000, 0)));
  EXPECT_FALSE(frame_model::showsBattery(std::nullopt));
  EXPECT_FALSE(frame_model::showsBattery(DeviceInfo::new_(RwBytes::new_({0x01, 0x20}))));  // no level field
}

TEST(FrameLayout, CpuUsageText) {
  const AppL10n l10n(AppLocalizations::forLanguage(u"en"));
  EXPECT_EQ(frame_model::cpuUsageText(42, l10n), "CPU Usage: 42%");
}

}  // namespace
