// Attaching devices to the protocol: their decoders, report listeners and
// status entries, driven by the HID transport's connection changes.
#include "api/zuvi_device/device_registry.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/runtime/serial_queue.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::device {

using log::debug_log;

namespace {

std::string flag(bool connected) { return connected ? "true" : "false"; }

// Connection changes are handled one at a time in the order the transport
// reported them, so an unplug can never overtake the attach before it.
runtime::SerialQueue& connection_changes() {
  // Created on first use and never destroyed, so a change reported while the process exits still
  // finds a live queue.
  static auto* queue = new runtime::SerialQueue();
  return *queue;
}

// CONNECTION_CALLBACK: hands the change to the connection queue and returns.
const utility::SafeCallback2U128Bool& connection_callback() {
  static const auto* callback = new utility::SafeCallback2U128Bool(
      utility::create_safe_callback_u128_bool([](u128 uuid, bool connected) {
        debug_log("CONNECTION_CALLBACK called: " + uuid_string(uuid) + " " + flag(connected));
        // The id and flag are captured by value because the posted work runs after this callback
        // has returned to the transport.
        bool queued = connection_changes().post([uuid, connected] {
          debug_log("on_connection_changed called from CONNECTION_CALLBACK: " + uuid_string(uuid) +
                    " " + flag(connected));
          on_connection_changed(uuid, connected);
        });
        if (!queued) log::warning_log("failed to spawn thread");
        return true;
      }));
  return *callback;
}

// Removes the listener that attach stored for the device and erases its entry, even when the HID
// layer reports a failure. Without an entry it does nothing, so attach can call it for a device
// seen for the first time.
void remove_report_listener(u128 uuid) {
  std::lock_guard lock(tables().report_callbacks_mutex);
  auto it = tables().report_callbacks.find(uuid);
  if (it == tables().report_callbacks.end()) return;
  auto removed = hid::hid_api::HidDevice{uuid}.remove_report_listener(it->second).get();
  if (!removed) log::warning_log("Failed to remove report listener: " + removed.error().debug_string());
  tables().report_callbacks.erase(it);
}

// Builds the device's state in a fixed order: status entry, report listener, then channel. Running
// it for a device that is already attached replaces all three.
void attach(u128 uuid) {
  auto& t = tables();
  {
    std::lock_guard lock(t.status_mutex);
    // Assigning instead of inserting drops the values of an earlier attach; anyone still holding
    // the old entry keeps it alive through its shared_ptr.
    t.status[uuid] = std::make_shared<StatusEntry>();
  }
  // The report listener goes in before the decoder: a device counts as
  // attached once its decoder is there, and from then on no reply to a
  // request may be lost for want of a listener.
  remove_report_listener(uuid);  // never two listeners for one device
  auto listener = utility::create_safe_callback_u128_vecu8([](u128 id, report_codec::Bytes report) {
    on_report_arrived(id, std::move(report));
    return true;
  });
  debug_log("Adding report listener for device " + uuid_string(uuid));
  // Waiting for the result here is what makes the order hold: the channel below is published only
  // after the add has finished.
  auto added = hid::hid_api::HidDevice{uuid}.add_report_listener(listener).get();
  if (!added) log::warning_log("Failed to add report listener: " + added.error().debug_string());
  {
    std::lock_guard lock(t.report_callbacks_mutex);
    t.report_callbacks.insert_or_assign(uuid, listener);
  }
  auto decoder = std::make_shared<report_codec::ReportDecoder>(
      uuid, [](u128 id, report_codec::Bytes body) {
        device_status::on_broadcast_arrived(id, RwBytes::new_(std::move(body)));
      });
  // Writers of the table take this lock exclusively, while find_channel only shares it, so a
  // lookup sees either the old channel or the complete new one.
  std::unique_lock lock(t.codecs_mutex);
  t.codecs[uuid] = std::make_shared<DeviceChannel>(uuid, std::move(decoder));
}

// Stops the reports first, then takes out the channel, fails its waiting requests and drops the
// status. The table steps do nothing when the device has no entry.
void detach(u128 uuid) {
  auto& t = tables();
  remove_report_listener(uuid);
  std::shared_ptr<DeviceChannel> channel;
  {
    std::unique_lock lock(t.codecs_mutex);
    if (auto it = t.codecs.find(uuid); it != t.codecs.end()) {
      // Moved out of the table so that fail_all runs after the lock is released; whatever it wakes
      // can then look up channels without blocking on this thread.
      channel = std::move(it->second);
      t.codecs.erase(it);
    }
  }
  // Requests still waiting get no reply from a device that left.
  if (channel) channel->decoder->fail_all();
  {
    std::lock_guard lock(t.status_mutex);
    t.status.erase(uuid);
  }
  forget_report_id(uuid);
}

}  // namespace

DeviceTables& tables() {
  static auto* instance = new DeviceTables();  // reader threads use it until exit
  return *instance;
}

// Hands out a shared_ptr copy, so the channel stays usable for the caller even if detach erases
// the entry right after the lock is released.
std::shared_ptr<DeviceChannel> find_channel(u128 uuid) {
  std::shared_lock lock(tables().codecs_mutex);
  auto it = tables().codecs.find(uuid);
  return it == tables().codecs.end() ? nullptr : it->second;
}

std::shared_ptr<report_codec::ReportDecoder> find_decoder(u128 uuid) {
  auto channel = find_channel(uuid);
  return channel ? channel->decoder : nullptr;
}

// Works synchronously: when it returns, attach or detach has run to its end. The connection queue,
// active_mode and passiv_mode all come through here.
void on_connection_changed(u128 uuid, bool connected) {
  debug_log("Device connection changed " + uuid_string(uuid) + " " + flag(connected));
  if (connected)
    attach(uuid);
  else
    detach(uuid);
  debug_log("Device connection changed done");
}

// The decoder is looked up for each report instead of being held by the listener. A report that
// comes before the channel is published, or after detach, is dropped with a debug line, and after
// a new attach reports reach the new decoder.
void on_report_arrived(u128 uuid, std::vector<std::uint8_t> report) {
  auto decoder = find_decoder(uuid);
  if (!decoder) {
    debug_log("No codec found for device " + uuid_string(uuid));
    return;
  }
  if (auto joined = decoder->join(std::move(report)); !joined)
    log::warning_log("Failed to join packet: " + joined.error().to_string());
}

runtime::Task<void> init_zuvi_device() {
  return runtime::spawn([] {
    auto subscribed = hid::hid_api::sub_connection_changed(connection_callback()).get();
    if (subscribed)
      debug_log("zuvi_device init success");
    else
      log::error_log("zuvi_device init failed: " + subscribed.error().debug_string());
  });
}

runtime::Task<void> init_app() { return init_zuvi_device(); }

// The callback goes straight to the transport, not through the connection queue, so being told of
// a connection does not mean that attach has finished for that device.
runtime::Task<void> sub_connection_changed(utility::SafeCallback2U128Bool callback) {
  return runtime::spawn([callback] {
    debug_log("sub_connection_changed called");
    if (!hid::hid_api::sub_connection_changed(callback).get())
      log::warning_log("sub_connection_changed failed");
  });
}

runtime::Task<void> unsub_connection_changed(utility::SafeCallback2U128Bool callback) {
  return runtime::spawn([callback] {
    if (!hid::hid_api::unsub_connection_changed(callback).get())
      log::warning_log("unsub_connection_changed failed");
  });
}

runtime::Task<std::vector<u128>> get_device_list() {
  return runtime::spawn([] {
    std::vector<u128> uuids;
    // A failed query also ends in an empty list, so callers cannot tell it from having no devices.
    auto list = hid::hid_api::get_device_list().get();
    if (list)
      for (const auto& device : *list) uuids.push_back(device.uuid);
    return uuids;
  });
}

// The channel is the last thing attach publishes, so true also means that the listener step is
// over.
runtime::Task<bool> ZuviDevice::is_active_mode() const {
  return runtime::Task<bool>::ready(find_decoder(uuid) != nullptr);
}

runtime::Task<bool> ZuviDevice::active_mode() const {
  // The id is copied into the task because the task may outlive this ZuviDevice object.
  return runtime::spawn([uuid = uuid] {
    hid::hid_api::HidDevice hid{uuid};
    // One of the three report ids is enough: a device with only 0x22 is attached, one with none of
    // them is refused and left unchanged.
    if (!hid.has_report_id(0x21) && !hid.has_report_id(0x22) && !hid.has_report_id(0x02))
      return false;
    on_connection_changed(uuid, true);
    return true;
  });
}

runtime::Task<bool> ZuviDevice::passiv_mode() const {
  return runtime::spawn([uuid = uuid] {
    // Also gives true for a device that was not attached, since detach then finds nothing to
    // remove.
    on_connection_changed(uuid, false);
    return true;
  });
}

DeviceStatus ZuviDevice::get_status() const {
  return with_status(uuid, [](DeviceStatus& status) { return status; }).value_or(DeviceStatus::new_());
}

// The count lives in the decoder, and attach makes a new decoder, so counts taken before and after
// a new attach cannot be compared.
std::uint64_t ZuviDevice::replies_received() const {
  const auto decoder = find_decoder(uuid);
  return decoder ? decoder->replies() : 0;
}

bool ZuviDevice::levels_updated() const {
  // Reading clears the flag: after one refresh the first call gives true and the next false. Two
  // pollers would therefore take updates from each other.
  return with_status(uuid, [](DeviceStatus& status) { return std::exchange(status.levels_refreshed, false); })
      .value_or(false);
}

runtime::Task<void> ZuviDevice::sub_device_status_changed(
    utility::SafeCallback<DeviceStatus> callback) const {
  std::lock_guard lock(tables().status_callbacks_mutex);
  // One callback is kept per device; a second subscription replaces the first.
  tables().status_callbacks.insert_or_assign(uuid, std::move(callback));
  return runtime::Task<void>::ready();
}

runtime::Task<void> ZuviDevice::unsub_device_status_changed() const {
  std::lock_guard lock(tables().status_callbacks_mutex);
  tables().status_callbacks.erase(uuid);
  return runtime::Task<void>::ready();
}

}  // namespace zuvi::api::zuvi_device::device
