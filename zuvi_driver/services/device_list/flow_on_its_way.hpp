#pragma once
// A flow a page starts on a device (a restore, a calibration, an upload, a
// pairing), registered with the device's session for as long as it runs:
// Save, a profile picked, the frame opened again and the program's end wait
// for it when it started before them. Kept as a local of the flow, it
// answers when the flow ends, however it ends (its page gone included). A
// flow that waits for what goes before it takes that wait (givenBack) first,
// or it would wait for itself. Its kind tells the waits what they wait for
// (DeviceList::runningFlows).
//
//   UiFlow Page::runRestore(ZuviBak backup) {
//     const FlowOnItsWay onItsWay(config().device());
//     ...
//   }
//
// UI thread only, but for what it has left (running()).
#include <memory>

#include "services/device_list/device_list.hpp"
#include "zuvi/runtime/task.hpp"

class FlowOnItsWay {
 public:
  explicit FlowOnItsWay(const DeviceList::ZuviDevice& device, FlowKind kind = FlowKind::writes)
      : running_(std::make_shared<RunningFlow>(kind)) {
    DeviceList::addFlow(device, over_.task(), running_);
  }
  FlowOnItsWay(const FlowOnItsWay&) = delete;
  FlowOnItsWay& operator=(const FlowOnItsWay&) = delete;
  ~FlowOnItsWay() {
    // No longer running by the time those waiting for it hear of its end.
    running_.reset();
    over_.set();
  }

  // The flow as the session sees it: a flow that counts what it has left
  // to write sets it there (one change otherwise), from any thread.
  const std::shared_ptr<RunningFlow>& running() const { return running_; }

 private:
  zuvi::runtime::Promise<void> over_;
  // Registered as running for as long as it lives.
  std::shared_ptr<RunningFlow> running_;
};
