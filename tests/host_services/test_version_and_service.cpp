// The library's version texts and the service installer of other platforms.
#include <gtest/gtest.h>

#include <regex>

#include "zuvi/api/os_service/install.hpp"
#include "zuvi/api/os_service/uninstall.hpp"
#include "zuvi/api/version.hpp"

using namespace zuvi::api;

TEST(Version, TextsHaveTheirFixedForms) {
  EXPECT_EQ(version::get_lib_name(), "zuvi_lib");
  EXPECT_TRUE(std::regex_match(version::get_lib_version(), std::regex(R"(1\.2\.0\.\d+-[0-9a-f]{8})")))
      << version::get_lib_version();
  // The offset must be numeric, as in +00:00; a trailing Z does not match.
  EXPECT_TRUE(std::regex_match(version::get_lib_build_time(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2})")))
      << version::get_lib_build_time();
}

TEST(OsService, InstallAndUninstallFailWithTheirMessage) {
  const std::string message = "This program is only intended to run on Windows.";
  // An empty and a plausible path must give the same error, so the message can't depend on the
  // path.
  for (const char* path : {"", "/usr/bin/zuvi_service"}) {
    auto installed = os_service::install::install_service(path);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), message);
  }
  auto removed = os_service::uninstall::uninstall_service();
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error(), message);
}
