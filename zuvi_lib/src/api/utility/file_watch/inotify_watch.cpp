#include "api/utility/file_watch/inotify_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "zuvi/api/log.hpp"

namespace zuvi::api::utility {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A change counts as complete this long after its last event: shortly after
// the writer closed the file (or renamed, deleted or touched it), longer
// after a bare write, since the writer may still be at it.
constexpr milliseconds kQuietAfterClose{30};
constexpr milliseconds kQuietAfterWrite{250};
// A file written without pause is still reported at this pace.
constexpr milliseconds kLongestDelay{1000};
constexpr milliseconds kRetryPause{1000};

constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string os_error_text(int code) { return std::system_category().message(code); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string folder_of(const std::string& path) {
  auto folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// Adds the watch of the file itself; an error text when that is not possible.
std::optional<std::string> add_file_watch(int inotify_fd, const std::string& path, int& wd) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return os_error_text(EISDIR);
  wd = inotify_add_watch(inotify_fd, path.c_str(), kFileEvents);
  if (wd < 0) return os_error_text(errno);
  return std::nullopt;
}

}  // namespace

InotifyWatch::InotifyWatch(std::string path, std::function<void()> on_change)
    : path_(std::move(path)), on_change_(std::move(on_change)) {
  stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) throw std::system_error(errno, std::system_category(), "eventfd");
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    close(stop_fd_);
    throw;
  }
}

InotifyWatch::~InotifyWatch() {
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = write(stop_fd_, &one, sizeof one);
  thread_.join();
  close(stop_fd_);
}

bool InotifyWatch::pause(milliseconds duration) {
  pollfd stop{stop_fd_, POLLIN, 0};
  return poll(&stop, 1, static_cast<int>(duration.count())) == 0;
}

void InotifyWatch::run() {
  for (;;) {
    Fd inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (inotify.get() < 0) {
      log::warning_log("Failed to create watcher: " + os_error_text(errno));
      if (!pause(kRetryPause)) return;
      continue;
    }
    int file_wd = -1;
    auto failure = add_file_watch(inotify.get(), path_, file_wd);
    int folder_wd = -1;
    if (!failure) {
      folder_wd = inotify_add_watch(inotify.get(), folder_of(path_).c_str(), kFolderEvents);
      if (folder_wd < 0) failure = os_error_text(errno);
    }
    if (failure) {
      // Tried again every pause, as a watched file may simply not exist yet:
      // narration, not a fault.
      log::debug_log("Failed to watch path: " + *failure);
      if (!pause(kRetryPause)) return;
      continue;
    }
    log::debug_log("Started watching path: " + path_);
    if (follow(inotify.get(), folder_wd, file_wd) == Outcome::Stopped) return;
  }
}

InotifyWatch::Outcome InotifyWatch::follow(int inotify_fd, int folder_wd, int file_wd) {
  const std::string name = std::filesystem::path(path_).filename().string();
  bool pending = false;  // a change waits to be reported
  Clock::time_point pending_since{};
  Clock::time_point last_event{};
  bool writer_done = true;

  alignas(inotify_event) char buffer[4096];
  for (;;) {
    int timeout = -1;
    if (pending) {
      auto quiet = last_event + (writer_done ? kQuietAfterClose : kQuietAfterWrite);
      auto due = std::min(quiet, pending_since + kLongestDelay);
      auto now = Clock::now();
      if (now >= due) {
        pending = false;
        // A file put in place anew is a new inode: watch that one from now on.
        int wd = inotify_add_watch(inotify_fd, path_.c_str(), kFileEvents);
        if (wd >= 0) file_wd = wd;
        on_change_();
        continue;
      }
      timeout = static_cast<int>(std::chrono::ceil<milliseconds>(due - now).count());
    }
    pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {inotify_fd, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) return Outcome::Restart;
    if (fds[0].revents) return Outcome::Stopped;

    for (;;) {
      ssize_t length = read(inotify_fd, buffer, sizeof buffer);
      if (length <= 0) break;
      for (char* at = buffer; at < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        bool overflow = event->mask & IN_Q_OVERFLOW;
        if (event->wd == folder_wd && (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)))
          return Outcome::Restart;  // the folder is gone: set the watch up again
        if (event->wd == file_wd && (event->mask & IN_IGNORED)) {
          file_wd = -1;  // that inode is gone; the folder reports the name's return
          continue;
        }
        bool about_file = event->wd == file_wd && file_wd >= 0;
        bool about_name = event->wd == folder_wd && event->len > 0 && name == event->name;
        if (!overflow && !about_file && !about_name) continue;
        last_event = Clock::now();
        if (!pending) pending_since = last_event;
        pending = true;
        writer_done = !(event->mask & (IN_MODIFY | IN_CREATE));
      }
    }
  }
}

}  // namespace zuvi::api::utility
