#pragma once
// The device protocol's per-device tables: receive decoders, report
// listeners, live status and the report-id cache. A device is attached while
// the decoder table holds a decoder for it.
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/device_status.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"

namespace zuvi::api::zuvi_device::device {

struct StatusEntry {
  std::mutex mutex;
  DeviceStatus status;
};

struct DeviceTables {
  std::mutex codecs_mutex;  // REPORT_BUFFER_CODEC
  std::map<u128, std::shared_ptr<report_codec::ReportDecoder>> codecs;

  std::mutex report_callbacks_mutex;  // REPORT_CALLBACKS
  std::map<u128, utility::SafeCallback2U128VecU8> report_callbacks;

  std::mutex status_mutex;  // DEVICE_STATUS
  std::map<u128, std::shared_ptr<StatusEntry>> status;

  std::mutex status_callbacks_mutex;  // DEVICESTATUS_CALLBACKS
  std::map<u128, utility::SafeCallback<DeviceStatus>> status_callbacks;
};

DeviceTables& tables();

std::shared_ptr<report_codec::ReportDecoder> find_decoder(u128 uuid);

// Attach (connected) or detach one device.
void on_connection_changed(u128 uuid, bool connected);

// Forgets the report-id cache entry of a detached device.
void forget_report_id(u128 uuid);

}  // namespace zuvi::api::zuvi_device::device
