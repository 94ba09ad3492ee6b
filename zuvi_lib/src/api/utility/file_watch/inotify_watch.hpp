#pragma once
// Watches one file with inotify on a thread of its own. Besides the file
// itself the folder holding it is watched, so that a file replaced by
// renaming another one over it (as many editors save), deleted and created
// again, is still followed.
//
// The events of one change (a truncation, writes, the close) are gathered:
// `on_change` runs once the file has been quiet for a moment, or at a steady
// pace while it is written without pause.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zuvi::api::utility {

class InotifyWatch {
 public:
  // Starts the watch thread; throws std::system_error when it cannot.
  InotifyWatch(std::string path, std::function<void()> on_change);
  // Ends the watch and waits for its thread (which never waits on anything
  // but the stop signal and inotify).
  ~InotifyWatch();

  InotifyWatch(const InotifyWatch&) = delete;
  InotifyWatch& operator=(const InotifyWatch&) = delete;

 private:
  enum class Outcome { Stopped, Restart };

  void run();
  Outcome follow(int inotify_fd, int folder_wd, int file_wd);
  // Sleeps up to `duration`; false when the watch is being stopped.
  bool pause(std::chrono::milliseconds duration);

  std::string path_;
  std::function<void()> on_change_;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace zuvi::api::utility
