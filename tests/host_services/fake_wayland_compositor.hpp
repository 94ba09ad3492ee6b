#pragma once
// A minimal Wayland server for one test process: it offers wl_output globals
// with the given geometry and nothing else. Its socket lives in a private
// runtime folder, and WAYLAND_DISPLAY points at it while it runs.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

class FakeWaylandCompositor {
 public:
  struct Output {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;   // the current mode, in the output's pixels
    std::int32_t height = 0;
    std::int32_t scale = 1;
    std::int32_t transform = 0;  // WL_OUTPUT_TRANSFORM_*
  };

  explicit FakeWaylandCompositor(std::vector<Output> outputs);
  ~FakeWaylandCompositor();

  bool running() const { return display_ != nullptr; }

 private:
  std::vector<Output> outputs_;
  std::string runtime_dir_;
  wl_display* display_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
