#pragma once
// A private X server for one test process. Xvfb picks a free display number
// itself (-displayfd), so test processes running side by side never collide.
#include <memory>
#include <string>

class XvfbServer {
 public:
  // Starts Xvfb and points DISPLAY at it. Absent, with `why_not` filled,
  // when no server could be started.
  static std::unique_ptr<XvfbServer> start(std::string& why_not,
                                           const std::string& screen = "1280x1024x24");
  ~XvfbServer();

  const std::string& display() const { return display_; }

 private:
  XvfbServer(int pid, std::string display) : pid_(pid), display_(std::move(display)) {}
  int pid_;
  std::string display_;
};
