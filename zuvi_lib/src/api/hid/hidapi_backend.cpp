// The HIDAPI (hidraw) backend. HIDAPI 0.13 has no report-descriptor call, so
// descriptors and the owning USB device are read from sysfs.
#include <hidapi/hidapi.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "zuvi/api/hid/hid_backend.hpp"

namespace zuvi::api::hid {
namespace {

// Takes one code point per wchar_t, as on Linux, and expects a terminated, non-null text. Values
// that are not valid code points, surrogates among them, become U+FFFD.
std::string utf8_from_wide(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) {
    // Unsigned, so that a negative wchar_t turns into a large value and is caught by the range
    // check.
    auto c = static_cast<std::uint32_t>(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes for U+0800 to U+FFFF: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// With a null device HIDAPI reports its last error that belongs to no open device, which is what a
// failed init or open needs.
std::string describe(hid_device* device) {
  const wchar_t* text = hid_error(device);
  return text ? utf8_from_wide(text) : "unknown error";
}

// "/dev/hidraw3" -> "/sys/class/hidraw/hidraw3/device"
std::string sysfs_device_dir(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
  return "/sys/class/hidraw/" + node + "/device";
}

bool is_file(const std::string& path) { return std::ifstream(path).good(); }

// The sysfs folder of the USB device that owns the interface: the closest
// parent with a bus and device number.
std::string usb_device_key(const std::string& path) {
  char resolved[PATH_MAX];
  // The sysfs entry is a symbolic link. It must be resolved first, or the walk upwards would
  // follow /sys/class instead of the physical device tree. On failure the key is empty, and
  // update_device_list uses the interface path instead.
  if (!realpath(sysfs_device_dir(path).c_str(), resolved)) return {};
  std::string dir = resolved;
  while (dir.size() > 1) {
    // From a folder such as .../1-2/1-2:1.0/... the walk stops at .../1-2, so all interfaces of
    // one USB device get the same key.
    if (is_file(dir + "/busnum") && is_file(dir + "/devnum")) return dir;
    auto slash = dir.find_last_of('/');
    if (slash == std::string::npos || slash == 0) break;
    dir.resize(slash);
  }
  return {};
}

// Owns the opened device and closes it when destroyed. The path is kept because the descriptor is
// read by path and not through the device.
class HidapiHandle final : public HidHandle {
 public:
  HidapiHandle(hid_device* device, std::string path) : device_(device), path_(std::move(path)) {}
  ~HidapiHandle() override { hid_close(device_); }

  Result<std::vector<std::uint8_t>> report_descriptor() override {
    std::ifstream in(sysfs_device_dir(path_) + "/report_descriptor", std::ios::binary);
    if (!in) return err(std::string("report descriptor not readable"));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // At most 1024 bytes are handed on to the parser.
    if (bytes.size() > 1024) bytes.resize(1024);
    return bytes;
  }

  Result<void> set_blocking(bool blocking) override {
    // The HIDAPI flag is the inverse of ours: 1 turns blocking off.
    if (hid_set_nonblocking(device_, blocking ? 0 : 1) != 0) return err(describe(device_));
    return {};
  }

  Result<std::size_t> read(std::span<std::uint8_t> buffer) override {
    // 0 is no error: it says that no report was there, and reader_loop handles it apart from a
    // failure.
    int n = hid_read(device_, buffer.data(), buffer.size());
    if (n < 0) return err(describe(device_));
    return static_cast<std::size_t>(n);
  }

  Result<std::size_t> read_arrived(std::span<std::uint8_t> buffer) override {
    // A timeout of 0 returns at once even in blocking mode, so reader_loop can empty the queue
    // without getting stuck when it runs dry.
    int n = hid_read_timeout(device_, buffer.data(), buffer.size(), 0);
    if (n < 0) return err(describe(device_));
    return static_cast<std::size_t>(n);
  }

  Result<std::size_t> write(std::span<const std::uint8_t> data) override {
    // The count includes the report id in the first byte, and write_report compares it with the
    // full report size.
    int n = hid_write(device_, data.data(), data.size());
    if (n < 0) return err(describe(device_));
    return static_cast<std::size_t>(n);
  }

  Result<std::optional<std::string>> product_string() override {
    wchar_t text[256] = {};
    // One character less than the array holds, so the zero at the end stays in place even for a
    // longer name.
    if (hid_get_product_string(device_, text, 255) != 0) return err(describe(device_));
    // An empty name is reported as no name.
    if (text[0] == 0) return std::optional<std::string>();
    return std::optional<std::string>(utf8_from_wide(text));
  }

  Result<HidDeviceIds> device_ids() override {
    // The info belongs to the open device and must not be freed here.
    hid_device_info* info = hid_get_device_info(device_);
    if (!info) return err(describe(device_));
    return HidDeviceIds{info->vendor_id, info->product_id};
  }

 private:
  hid_device* device_;
  std::string path_;
};

class HidapiBackend final : public HidBackend {
 public:
  Result<void> init() override {
    if (hid_init() != 0) return err(describe(nullptr));
    return {};
  }

  std::vector<HidInterfaceInfo> enumerate(std::uint16_t vendor_id,
                                          std::uint16_t product_id) override {
    std::vector<HidInterfaceInfo> out;
    // An id of 0 matches any vendor or product. A null list, from no match or a failure, skips the
    // loop and gives an empty result.
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    for (hid_device_info* it = list; it; it = it->next) {
      HidInterfaceInfo info;
      info.path = it->path ? it->path : "";
      // Left unset when the device has none; update_device_list skips such interfaces.
      if (it->serial_number) info.serial_number = utf8_from_wide(it->serial_number);
      info.vendor_id = it->vendor_id;
      info.product_id = it->product_id;
      info.usb_device_key = usb_device_key(info.path);
      out.push_back(std::move(info));
    }
    // The entries above hold copies of the strings, so nothing points into the list any more.
    hid_free_enumeration(list);
    return out;
  }

  Result<std::unique_ptr<HidHandle>> open(const std::string& path) override {
    hid_device* device = hid_open_path(path.c_str());
    if (!device) return err(describe(nullptr));
    // From here on the handle is responsible for closing the device.
    return std::unique_ptr<HidHandle>(std::make_unique<HidapiHandle>(device, path));
  }
};

}  // namespace

// Blocks the calling thread; polling_loop uses it to space its passes.
void HidBackend::wait_between_passes(std::chrono::milliseconds pause) {
  std::this_thread::sleep_for(pause);
}

std::shared_ptr<HidBackend> make_hidapi_backend() { return std::make_shared<HidapiBackend>(); }

}  // namespace zuvi::api::hid
