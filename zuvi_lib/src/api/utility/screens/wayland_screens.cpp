// Screen geometry under Wayland: every wl_output's place in the compositor's
// space and its current mode, turned into that space's units (divided by the
// output's scale, sides swapped for a quarter-turned output).
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/utility/screens/screen_fold.hpp"

namespace zuvi::api::utility {
namespace {

// Up to version 3 an output sends geometry, mode, scale and done; version 4's
// name and description are not needed.
constexpr std::uint32_t kOutputVersion = 3;

struct Output {
  wl_output* proxy = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
  std::int32_t scale = 1;

  ~Output() {
    if (proxy) wl_output_destroy(proxy);
  }

  ScreenGeometry geometry() const {
    bool quarter_turned = transform % 2 == 1;  // the 90 and 270 degree transforms
    std::int32_t s = scale > 0 ? scale : 1;
    std::int32_t w = quarter_turned ? height : width;
    std::int32_t h = quarter_turned ? width : height;
    return {x, y, w / s, h / s};
  }
};

void on_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                 std::int32_t, std::int32_t, const char*, const char*, std::int32_t transform) {
  auto* out = static_cast<Output*>(data);
  out->x = x;
  out->y = y;
  out->transform = transform;
}

void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
             std::int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* out = static_cast<Output*>(data);
  out->width = width;
  out->height = height;
}

void on_done(void*, wl_output*) {}

void on_scale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Output*>(data)->scale = factor;
}

const wl_output_listener kOutputListener = {on_geometry, on_mode, on_done, on_scale,
                                            nullptr, nullptr};

struct Registry {
  std::vector<std::unique_ptr<Output>> outputs;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  if (std::strcmp(interface, wl_output_interface.name) != 0) return;
  auto out = std::make_unique<Output>();
  out->proxy = static_cast<wl_output*>(wl_registry_bind(
      registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
  wl_output_add_listener(out->proxy, &kOutputListener, out.get());
  static_cast<Registry*>(data)->outputs.push_back(std::move(out));
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

struct DisplayCloser {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

}  // namespace

Result<std::vector<ScreenGeometry>> query_wayland_screens() {
  std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
  if (!display) return err(std::string("Cannot connect to the Wayland display"));

  Registry found;
  wl_registry* registry = wl_display_get_registry(display.get());
  wl_registry_add_listener(registry, &kRegistryListener, &found);
  // The first round trip lists the globals, the second the outputs' state.
  bool answered = wl_display_roundtrip(display.get()) >= 0 &&
                  wl_display_roundtrip(display.get()) >= 0;
  std::vector<ScreenGeometry> screens;
  for (const auto& out : found.outputs) screens.push_back(out->geometry());
  found.outputs.clear();
  wl_registry_destroy(registry);
  if (!answered) return err(std::string("The Wayland display stopped answering"));
  return screens;
}

}  // namespace zuvi::api::utility
