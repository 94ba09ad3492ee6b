/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start() spawns the
 * child, waits for the number, then changes DISPLAY and WAYLAND_DISPLAY for the whole process, so
 * it has to run before a test connects. The returned object owns the child, and its destructor
 * ends and reaps it without restoring the environment.
 */
#include "host_services/xvfb_server.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Applies to the wait for each byte, not to the whole number.
constexpr int kStartLimitMs = 15000;

// Reads the display number Xvfb writes once it accepts connections.
std::string read_display_number(int fd) {
  std::string number;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kStartLimitMs) <= 0) return {};
    char c;
    if (read(fd, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number.push_back(c);
  }
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& why_not, const std::string& screen) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    why_not = "no pipe for Xvfb";
    return nullptr;
  }
  fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
  std::string fd_text = std::to_string(pipe_fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd_text, "-screen", "0", screen,
                                   "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds its own write end open, a child that dies early causes no end of file,
  // and the read would wait out the full 15 seconds.
  close(pipe_fds[1]);
  std::string number = failed ? std::string() : read_display_number(pipe_fds[0]);
  close(pipe_fds[0]);
  if (number.empty()) {
    // After a failed spawn there is no child to end, and kill with pid 0 would signal the test's
    // own process group.
    if (!failed) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    why_not = "Xvfb could not be started (is the xvfb package installed?)";
    return nullptr;
  }
  std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  return std::unique_ptr<XvfbServer>(new XvfbServer(pid, display));
}

XvfbServer::~XvfbServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}
