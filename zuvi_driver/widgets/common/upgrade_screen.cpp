/*
 * Holds one process-wide factory and pushes the page it makes; without a factory the call returns
 * and `closed` never runs.
 */
#include "widgets/common/upgrade_screen.hpp"

#include "widgets/common/navigation.hpp"

namespace {
UpgradeScreenFactory& factory() {
  static UpgradeScreenFactory make;
  return make;
}
}  // namespace

void setUpgradeScreen(UpgradeScreenFactory make) { factory() = std::move(make); }

void openUpgradeScreen(UpgradeOptions options, std::function<void()> closed) {
  if (!factory()) return;
  pushPage(factory()(std::move(options)), std::move(closed));
}
