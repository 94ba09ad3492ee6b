#include "zuvi/api/utility/file_watch.hpp"

#include <utf8cpp/utf8.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include "api/utility/file_watch/change_delivery.hpp"
#include "api/utility/file_watch/inotify_watch.hpp"
#include "zuvi/api/log.hpp"

namespace zuvi::api::utility {
namespace {

struct WatchState {
  std::mutex mutex;  // held for a whole replacement, so two calls never leave two watches
  std::optional<std::string> watcher_path;  // absent until the first watch
  std::unique_ptr<InotifyWatch> watch;
};

WatchState& state() {
  static auto* instance = new WatchState();  // the last watch runs until exit
  return *instance;
}

// The whole file when it can be read and is valid UTF-8.
std::optional<std::string> read_utf8_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  std::string text = std::move(content).str();
  if (!utf8::is_valid(text.begin(), text.end())) return std::nullopt;
  return text;
}

}  // namespace

void sub_file_change(std::string path, SafeCallbackString callback) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.watcher_path) log::debug_log("Stop watching old path: " + *s.watcher_path);
  s.watch.reset();        // waits for its thread: the old path posts nothing more
  drop_pending_change();  // nor is a text of it still waiting delivered
  s.watcher_path = path;
  try {
    s.watch = std::make_unique<InotifyWatch>(path, [path, callback] {
      if (auto text = read_utf8_file(path)) deliver_change(callback, std::move(*text));
    });
  } catch (const std::system_error& e) {
    log::warning_log("Failed to start watching path: " + path + ": " + e.what());
  }
}

}  // namespace zuvi::api::utility
