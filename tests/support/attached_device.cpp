#include "support/attached_device.hpp"

#include <mutex>
#include <thread>

#include "zuvi/api/hid/hid_api.hpp"

namespace zuvi::testing {

std::shared_ptr<EmulatedHidBackend> start_library() {
  auto backend = EmulatedHidBackend::install();
  // The program starts the device protocol once per process. Started again,
  // it would subscribe its connection handler a second time, and every
  // device would be attached once per subscription, the later attach
  // replacing the receive path of requests already under way.
  static std::once_flag protocol_started;
  std::call_once(protocol_started, [] { api::zuvi_device::device::init_app().get(); });
  return backend;
}

bool wait_attached(const api::zuvi_device::ZuviDevice& device, bool attached) {
  for (int i = 0; i < 5000; ++i) {
    if (device.is_active_mode().get() == attached) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

AttachedDevice plug_and_attach(EmulatedHidBackend& backend, std::shared_ptr<EmulatedDevice> hid) {
  ConnectionRecorder recorder;
  api::hid::hid_api::sub_connection_changed(recorder.handle()).get();
  std::size_t before = recorder.events().size();
  AttachedDevice attached;
  attached.firmware = std::make_unique<EmulatedFirmware>(hid);
  attached.hid = hid;
  backend.plug(hid);
  attached.device.uuid = recorder.wait_for(before + 1).at(before).first;
  api::hid::hid_api::unsub_connection_changed(recorder.handle()).get();
  wait_attached(attached.device);
  return attached;
}

}  // namespace zuvi::testing
