// Discovery: the polling loop, admission of interfaces, reader threads and
// device removal.
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

#include "api/hid/hid_registry.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/runtime/device_waits.hpp"

namespace zuvi::api::hid::platform_hid {
namespace {

using log::debug_log;
using Filters = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// Counted from the end of one pass to the start of the next, so a slow pass pushes the following
// ones back.
constexpr auto kPassInterval = std::chrono::seconds(1);
constexpr auto kReadErrorPause = std::chrono::milliseconds(500);
constexpr auto kEmptyReadPause = std::chrono::milliseconds(10);
constexpr std::size_t kReportBufferSize = 1024;

// Decides two things: an interface is admitted only if it has an output report with one of these
// ids, and the end of a reader removes the device only if its interface has an input report with
// one of them.
bool is_protocol_id(std::uint8_t id) { return id == 0x02 || id == 0x21 || id == 0x22; }

// Upper-case hex ids padded to two characters: "[21, 22]", "[ 2]".
std::string render_ids(const std::vector<std::uint8_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2X", ids[i]);
    if (i > 0) out += ", ";
    out += buf;
  }
  return out + "]";
}

std::string thread_name() {
  std::ostringstream out;
  out << "ThreadId(" << std::this_thread::get_id() << ")";
  return out.str();
}

// Reads the table without locking; the caller holds device_list_mutex.
std::string render_device_list(const DeviceTable& list) {
  std::string out = "{";
  for (u128 uuid : list.uuids()) {
    if (out.size() > 1) out += ", ";
    out += uuid_string(uuid);
  }
  return out + "}";
}

// A random (version 4) uuid, its first byte most significant.
u128 new_uuid() {
  static std::mutex mutex;
  static std::random_device device;
  std::array<std::uint8_t, 16> bytes;
  {
    // The random device is shared by all callers, so the draws are made one thread at a time.
    std::lock_guard lock(mutex);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
  }
  // The version goes into the high half of byte 6 (0xAB becomes 0x4B) and the variant into the top
  // two bits of byte 8 (0xFF becomes 0xBF).
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  u128 value = 0;
  for (auto b : bytes) value = (value << 8) | b;
  return value;
}

// Jobs waiting until this reader thread has handled what already arrived.
thread_local std::vector<std::function<void()>>* reader_idle_jobs = nullptr;

// Repeats until nothing is left, because a job may queue another one through run_when_reader_idle.
// Each batch is moved out first, so such a push does not disturb the vector being walked.
void run_idle_jobs(std::vector<std::function<void()>>& jobs) {
  while (!jobs.empty()) {
    auto batch = std::move(jobs);
    jobs.clear();
    for (auto& job : batch) job();
  }
}

// Calls the listeners of the device one after another, each with its own copy of the n bytes read.
void deliver_report(u128 uuid, const std::vector<std::uint8_t>& buffer, std::size_t n) {
  std::vector<utility::SafeCallback2U128VecU8> listeners;
  {
    // The list is copied and the lock released before any call, so a slow listener does not block
    // others from being added or removed. One removed meanwhile can still get this report.
    std::shared_lock lock(registry().report_listeners_mutex);
    auto it = registry().report_listeners.find(uuid);
    if (it != registry().report_listeners.end()) listeners = it->second;
  }
  for (const auto& listener : listeners)
    listener.invoke_blocking(uuid, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n));
}

// Body of a detached thread that owns the read handle of one interface. It runs until the
// package's abort flag is set or a read fails, and may then take the whole device out of the
// registry.
void reader_loop(u128 uuid, std::shared_ptr<std::atomic<bool>> abort,
                 std::unique_ptr<HidHandle> reader, std::string path,
                 std::vector<std::uint8_t> ids) {
  runtime::write_only_own_requests_on_this_thread();
  std::vector<std::uint8_t> buffer(kReportBufferSize, 0);
  std::vector<std::function<void()>> idle_jobs;
  // Lets listeners called on this thread defer work until the reports already waiting have been
  // handled.
  reader_idle_jobs = &idle_jobs;
  const std::string id_text = render_ids(ids);
  debug_log("Reading thread running for device " + hex_upper(uuid) + " \"" + path + "\"");
  // Looked at only between reads: a blocked read has to return before the flag is noticed.
  while (!abort->load()) {
    auto n = reader->read(buffer);
    if (!n) {
      log::warning_log(id_text + " Failed to read report: " + n.error());
      std::this_thread::sleep_for(kReadErrorPause);
      // One failed read ends the thread; there is no retry.
      break;
    }
    if (*n == 0) {
      if (log::debug_enabled()) debug_log(id_text + " No data read, retrying...");
      std::this_thread::sleep_for(kEmptyReadPause);
      continue;
    }
    deliver_report(uuid, buffer, *n);
    // Reports that came meanwhile are handled before anything waiting runs.
    for (auto more = reader->read_arrived(buffer); more && *more > 0; more = reader->read_arrived(buffer))
      deliver_report(uuid, buffer, *more);
    run_idle_jobs(idle_jobs);
  }
  run_idle_jobs(idle_jobs);
  // Must be cleared before remove_device below. Jobs queued by connection listeners on this thread
  // would otherwise land in a list that is no longer run.
  reader_idle_jobs = nullptr;
  if (abort->load()) debug_log("Reading thread aborting");
  bool protocol = false;
  for (auto id : ids) protocol = protocol || is_protocol_id(id);
  if (!protocol) {
    debug_log("Reading thread exit " + id_text + ", keep others listening");
    return;
  }
  debug_log("Reading thread exit " + id_text + ", remove device");
  // Harmless when the device is already gone, as after an abort: remove_device then returns false,
  // which is not an error.
  if (auto removed = remove_device(uuid); !removed)
    log::warning_log("Failed to remove device: " + removed.error().debug_string());
}

// Hands the read handle over to a new thread that is not joined. The ids come from the input
// reports, since those are what the thread reads.
Result<void, HidError> spawn_reading_thread(u128 uuid, std::shared_ptr<std::atomic<bool>> abort,
                                            std::unique_ptr<HidHandle> reader,
                                            const std::string& path,
                                            const HidReportDescriptor& descriptor) {
  std::vector<std::uint8_t> ids;
  for (const auto& report : descriptor.input_reports) ids.push_back(report.report_id);
  // Done before the handle is moved into the thread; without blocking mode the loop would wake up
  // every few milliseconds for nothing.
  if (!reader->set_blocking(true)) return err(HidError("Failed to set blocking mode"));
  debug_log("\"" + path + "\" " + render_ids(ids) + " Set blocking mode to true");
  // Creating a thread throws when the system has no resources for it; callers get that as an
  // ordinary error.
  try {
    std::thread(reader_loop, uuid, std::move(abort), std::move(reader), path, std::move(ids))
        .detach();
  } catch (const std::system_error& e) {
    return err(HidError(std::string("Failed to start reading thread: ") + e.what()));
  }
  return {};
}

// Examines one enumerated interface for a package; true when admitted now.
Result<bool, HidError> try_add(HidDevicePackage& package, const HidInterfaceInfo& interface,
                               HidBackend& backend) {
  const std::string& path = interface.path;
  // Interfaces already admitted come up again in each pass and must not be opened or read a second
  // time.
  if (package.paths.count(path)) return false;
  auto writer = backend.open(path);
  if (!writer) return err(HidError("Failed to open device (write handle): " + writer.error()));
  auto shared_writer = std::make_shared<WriteHandle>();
  shared_writer->handle = std::move(*writer);
  // Reading gets its own handle, so a read that blocks for long does not hold the mutex that
  // writes need.
  auto reader = backend.open(path);
  if (!reader) return err(HidError("Failed to open device (reader handle): " + reader.error()));

  Result<std::vector<std::uint8_t>> descriptor_bytes = [&] {
    std::lock_guard lock(shared_writer->mutex);
    return shared_writer->handle->report_descriptor();
  }();
  if (!descriptor_bytes) return err(HidError("Failed to get report descriptor"));
  auto parsed = parse_report_descriptor(*descriptor_bytes);
  if (!parsed) return err(HidError("Failed to parse report descriptor"));
  HidReportDescriptor descriptor = HidReportDescriptor::from_hid_report(*parsed);

  bool admitted = false;
  for (const auto& report : descriptor.output_reports)
    admitted = admitted || is_protocol_id(report.report_id);
  // Nothing is recorded for a rejected interface. Both handles close on return, and the next pass
  // examines it anew.
  if (!admitted) return false;

  // Started before the package is changed, so a failure here leaves the package as it was.
  if (auto spawned = spawn_reading_thread(package.uuid, package.abort, std::move(*reader), path,
                                          descriptor);
      !spawned)
    return err(spawned.error());

  package.paths.insert(path);
  // A device can have several interfaces, so their reports are appended and not replaced.
  auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  append(package.descriptors.output_reports, descriptor.output_reports);
  append(package.descriptors.input_reports, descriptor.input_reports);
  append(package.descriptors.feature_reports, descriptor.feature_reports);
  // The ids of one interface share its write handle. If an earlier interface had the same output
  // id, the later one takes over both handle and size.
  for (const auto& report : descriptor.output_reports) {
    char id[8];
    std::snprintf(id, sizeof id, "%02X", report.report_id);
    debug_log(std::string("Adding report id: ") + id);
    package.devices[report.report_id] = shared_writer;
    package.report_info[report.report_id] = report;
  }
  return true;
}

// Runs for the rest of the process. The filters are read afresh for each pass, so a change takes
// effect with the next one.
void polling_loop() {
  for (;;) {
    Filters filters;
    {
      std::lock_guard lock(registry().vid_pid_mutex);
      // A filter without a product id becomes 0, which matches all products of the vendor.
      for (const auto& [vid, pid] : registry().vid_pid_list) filters.emplace_back(vid, pid.value_or(0));
    }
    // A failed pass is only logged; the loop goes on with the next one.
    if (auto pass = update_device_list(filters); !pass)
      log::warning_log("Failed to update device list: " + pass.error().to_string());
    std::shared_ptr<HidBackend> backend;
    {
      // Only the pointer is taken under the lock, so the wait does not hold up init.
      std::lock_guard lock(registry().hidapi_mutex);
      backend = registry().backend;
    }
    backend->wait_between_passes(kPassInterval);
  }
}

}  // namespace

Registry& registry() {
  // Created on first use and not destroyed, so detached threads can still reach it while the
  // process shuts down.
  static auto* instance = new Registry();  // reader threads use it until exit
  return *instance;
}

// Can be called again: an existing backend is kept and initialised once more, but a second polling
// loop is not started.
Result<void, HidError> init() {
  std::lock_guard lock(registry().hidapi_mutex);
  if (!registry().backend) registry().backend = make_hidapi_backend();
  if (auto created = registry().backend->init(); !created) {
    log::warning_log("Failed to create HidApi: " + created.error());
    return err(HidError("Failed to create HidApi"));
  }
  if (registry().initialised) return {};  // the loop already runs
  try {
    // The first pass waits for hidapi_mutex, held here until the return, so it finds initialised
    // already set.
    std::thread(polling_loop).detach();
  } catch (const std::system_error& e) {
    return err(HidError(std::string("Failed to start polling: ") + e.what()));
  }
  // Set only once the thread runs, so a call after a failed start tries again.
  registry().initialised = true;
  return {};
}

// One discovery pass: lists the interfaces that match the filters, extends known devices and
// registers new ones.
Result<void, HidError> update_device_list(const Filters& filters) {
  Registry& r = registry();
  // Held for the whole pass, also while connection listeners are told. A listener that waits for
  // init or for another pass would therefore hang.
  std::lock_guard hidapi(r.hidapi_mutex);
  if (!r.initialised) return err(HidError("HidApi is not initialized"));

  std::vector<HidInterfaceInfo> interfaces;
  // Overlapping filters can list an interface twice; once it is admitted, its path makes try_add
  // skip the repeat.
  for (const auto& [vid, pid] : filters) {
    auto found = r.backend->enumerate(vid, pid);
    interfaces.insert(interfaces.end(), found.begin(), found.end());
  }

  std::vector<hid_api::UnopenedInterface> unopened;
  for (const auto& interface : interfaces) {
    // The serial number is part of the identity, so such an interface cannot be assigned to a
    // device.
    if (!interface.serial_number) {
      debug_log("Device without serial number");
      continue;
    }
    // Without a known USB parent the interface path keeps devices apart.
    DeviceIdentity identity{*interface.serial_number, interface.usb_device_key.empty()
                                                          ? interface.path
                                                          : interface.usb_device_key};
    std::optional<u128> known;
    {
      // Only the uuid is copied, so this lock is gone before device_list_mutex is taken, as the
      // lock order asks.
      std::shared_lock lock(r.serial_mutex);
      auto it = r.serial_number_to_uuid.find(identity);
      if (it != r.serial_number_to_uuid.end()) known = it->second;
    }
    if (known) {
      // Held while the package is extended: remove_device needs this mutex exclusively, so the
      // device cannot be taken out halfway through.
      std::shared_lock list_lock(r.device_list_mutex);
      auto slot = r.device_list.find(*known);
      // Possible for a moment while remove_device has emptied the table but not yet the mapping.
      // The pass ends here, and a later one finds the mapping gone.
      if (!slot) return err(HidError("Device exists in serial number mapping but not in device list"));
      std::lock_guard package_lock(slot->mutex);
      auto added = try_add(slot->package, interface, *r.backend);
      if (added && *added) debug_log("Sub device updated");
      continue;
    }

    // Not yet visible to other threads, so its mutex is not needed until the slot is in the table.
    auto slot = std::make_shared<PackageSlot>();
    slot->package.uuid = new_uuid();
    slot->package.serial_number = *interface.serial_number;
    // May be the interface path instead of a USB folder. remove_device rebuilds the identity from
    // these two fields, so they must hold exactly what the mapping is keyed by.
    slot->package.usb_device_key = identity.second;
    auto added = try_add(slot->package, interface, *r.backend);
    if (!added) {
      log::warning_log("Failed to add device: " + added.error().debug_string());
      unopened.push_back({interface.path, interface.vendor_id, interface.product_id, added.error().to_string()});
      continue;
    }
    // Opened fine but without a protocol id: ignored, and not listed as unopened.
    if (!*added) continue;
    debug_log("New device added");
    u128 uuid = slot->package.uuid;
    QueuedChanges to_tell;
    {
      std::lock_guard events(r.connection_events_mutex);
      {
        std::unique_lock lock(r.device_list_mutex);
        r.device_list.add(uuid, slot);
      }
      to_tell = queue_connection_changed(uuid, true);
    }
    {
      std::unique_lock lock(r.serial_mutex);
      // Entered after the table, so an identity found in the mapping normally has its slot there.
      r.serial_number_to_uuid[identity] = uuid;
    }
    // Told last, with the table and events locks released, so listeners find the device registered
    // and can look it up.
    deliver_connection_changes(to_tell);
  }
  // Reached only by a complete pass; one that ended early keeps the previous set.
  set_unopened(std::move(unopened));
  return {};
}

// Unregisters a device and stops its readers. It is called both by a reader that ends and by
// write_report after a failed write. Only one of several callers gets the slot; the others return
// false and tell nobody.
Result<bool, HidError> remove_device(u128 uuid) {
  Registry& r = registry();
  const std::string self = thread_name();
  debug_log(self + " Removing device " + hex_upper(uuid));
  std::shared_ptr<PackageSlot> slot;
  QueuedChanges to_tell;
  {
    std::lock_guard events(r.connection_events_mutex);
    std::unique_lock lock(r.device_list_mutex);
    if (log::debug_enabled()) debug_log(self + " Get device binding " + render_device_list(r.device_list));
    slot = r.device_list.take(uuid);
    if (!slot) {
      debug_log("Device not found");
      return false;
    }
    debug_log(self + " Removing device from list done");
    // Queued in the same locked section as the removal, so the changes reach the queues in the
    // order in which the table changed.
    to_tell = queue_connection_changed(uuid, false);
  }
  std::lock_guard package_lock(slot->mutex);
  // The flag is shared by all readers of the package. Nothing waits for them here, as the caller
  // may be one of them.
  slot->package.abort->store(true);
  debug_log(self + " About reading thread done");
  {
    std::unique_lock lock(r.serial_mutex);
    auto it = r.serial_number_to_uuid.find({slot->package.serial_number, slot->package.usb_device_key});
    // Erased only while it still points to this uuid, so an entry for a newer registration of the
    // same device stays.
    if (it != r.serial_number_to_uuid.end() && it->second == uuid) r.serial_number_to_uuid.erase(it);
  }
  debug_log("Device removed");
  deliver_connection_changes(to_tell);
  return true;
}

// Keeps each subscriber together with the ticket of its change. The shared pointers let delivery
// go on after the lock on the listener list is released.
QueuedChanges queue_connection_changed(u128 uuid, bool connected) {
  QueuedChanges changes;
  for (const auto& subscriber : registry().connection_listeners)
    changes.emplace_back(subscriber, subscriber->enqueue(uuid, connected));
  return changes;
}

void set_unopened(std::vector<hid_api::UnopenedInterface> unopened) {
  // Queued under the lock, so a listener never hears an older set last.
  std::lock_guard lock(registry().unopened_mutex);
  // A pass with the same result as the last one tells nobody; otherwise listeners would be called
  // after each pass.
  if (unopened == registry().unopened) return;
  registry().unopened = unopened;
  for (const auto& listener : registry().unopened_listeners) listener.call_nonblocking(unopened);
}

void deliver_connection_changes(const QueuedChanges& changes) {
  for (const auto& [subscriber, ticket] : changes) subscriber->deliver(ticket);
}

// The table lock ends with this call and the slot comes back unlocked: callers lock its mutex
// before using the package. If the device is removed meanwhile, the slot stays valid but is no
// longer registered.
Result<std::shared_ptr<PackageSlot>, HidError> find_device(u128 uuid, const char* not_found) {
  std::shared_lock lock(registry().device_list_mutex);
  auto slot = registry().device_list.find(uuid);
  if (!slot) return err(HidError(not_found));
  return slot;
}

}  // namespace zuvi::api::hid::platform_hid

namespace zuvi::api::hid::hid_api {

// The calling thread decides: a reader thread queues the job until the reports that have arrived
// are handled, any other thread runs it at once. A listener on a reader thread must not wait for
// its own job, which cannot start before the listener returns.
void run_when_reader_idle(std::function<void()> job) {
  if (platform_hid::reader_idle_jobs)
    platform_hid::reader_idle_jobs->push_back(std::move(job));
  else
    job();
}

}  // namespace zuvi::api::hid::hid_api
