#pragma once
// A flow a page starts on a device (a restore, a calibration, an upload, a
// pairing), registered with the device's session for as long as it runs:
// Save, a profile picked, the frame opened again and the program's end wait
// for it when it started before them. Kept as a local of the flow, it
// answers when the flow ends, however it ends (its page gone included). A
// flow that waits for what goes before it takes that wait (givenBack) first,
// or it would wait for itself.
//
//   UiFlow Page::runRestore(ZuviBak backup) {
//     const FlowOnItsWay onItsWay(config().device());
//     ...
//   }
//
// UI thread only, but for what it has left (left()).
#include "services/device_list/device_list.hpp"
#include "zuvi/runtime/task.hpp"

class FlowOnItsWay {
 public:
  explicit FlowOnItsWay(const DeviceList::ZuviDevice& device) { DeviceList::addFlow(device, over_.task(), left_); }
  FlowOnItsWay(const FlowOnItsWay&) = delete;
  FlowOnItsWay& operator=(const FlowOnItsWay&) = delete;
  ~FlowOnItsWay() { over_.set(); }

  // What the flow has left to write, in changes, for a flow that counts
  // them (one otherwise); any thread.
  const std::shared_ptr<FlowLeft>& left() const { return left_; }

 private:
  zuvi::runtime::Promise<void> over_;
  std::shared_ptr<FlowLeft> left_ = std::make_shared<FlowLeft>();
};
