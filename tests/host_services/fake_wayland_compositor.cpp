/*
 * Runs a small Wayland server on its own thread and describes the configured outputs to each
 * client that binds one. The constructor prepares the runtime folder, socket and globals before
 * the thread starts; from then on the thread alone uses the display until the destructor has
 * joined it. If setup fails, display_ stays null and no thread is started.
 */
#include "host_services/fake_wayland_compositor.hpp"

#include <wayland-server.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The release request ends the client's object, so the server has to destroy its side.
void release_output(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

const struct wl_output_interface kOutputImplementation = {release_output};

void bind_output(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  const auto& out = *static_cast<const FakeWaylandCompositor::Output*>(data);
  wl_resource* resource = wl_resource_create(client, &wl_output_interface, version, id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kOutputImplementation, nullptr, nullptr);
  wl_output_send_geometry(resource, out.x, out.y, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Test",
                          "Output", out.transform);
  wl_output_send_mode(resource, 0, 640, 480, 60000);  // offered, not in use
  wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, out.width, out.height, 60000);
  // Scale and done exist only from a later protocol version, so a client that bound an older one
  // must not be sent them.
  if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(resource, out.scale);
  if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(resource);
}

}  // namespace

FakeWaylandCompositor::FakeWaylandCompositor(std::vector<Output> outputs)
    : outputs_(std::move(outputs)) {
  // mkdtemp replaces the X characters in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "zuvi-wl-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  runtime_dir_ = pattern;
  setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);

  display_ = wl_display_create();
  const char* socket = display_ ? wl_display_add_socket_auto(display_) : nullptr;
  if (!socket) {
    if (display_) wl_display_destroy(display_);
    display_ = nullptr;
    return;
  }
  setenv("WAYLAND_DISPLAY", socket, 1);
  // Each global keeps a pointer into outputs_, which therefore must not be resized while the
  // display exists.
  for (auto& out : outputs_) wl_global_create(display_, &wl_output_interface, 3, &out, bind_output);

  thread_ = std::thread([this] {
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    while (!stop_) {
      // The 20 ms limit lets the loop notice stop_ even when no client sends anything.
      wl_event_loop_dispatch(loop, 20);
      wl_display_flush_clients(display_);
    }
  });
}

FakeWaylandCompositor::~FakeWaylandCompositor() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) {
    // A client still connected (its hang-up not yet handled) would be left
    // allocated: the display does not free its clients itself.
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  unsetenv("WAYLAND_DISPLAY");
  if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_);
}
