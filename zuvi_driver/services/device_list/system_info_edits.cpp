#include "services/device_list/system_info_edits.hpp"

#include <map>
#include <memory>
#include <mutex>

#include "zuvi/runtime/strand.hpp"

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::SystemInfo;
using zuvi::runtime::Promise;

namespace {

// The edits of one device run one after another in the order they were asked
// for. (A lock taken by each edit's own worker would let a later edit
// overtake an earlier one.) One strand per device that was ever edited: a
// handful for the program's life.
std::shared_ptr<zuvi::runtime::Strand> editsOf(const ZuviDevice& device) {
  static std::mutex tableLock;
  static std::map<zuvi::u128, std::shared_ptr<zuvi::runtime::Strand>> strands;
  std::lock_guard guard(tableLock);
  auto& strand = strands[device.uuid];
  if (!strand) strand = zuvi::runtime::Strand::create();
  return strand;
}

std::optional<int> selectionOf(const SystemInfo& info) {
  const auto selection = info.cfg_selection();
  return selection ? std::optional<int>(*selection) : std::nullopt;
}

// Reads, edits and writes the record; waits for the device's answers.
std::optional<SystemInfo> readEditWrite(const ZuviDevice& device, const ProfileTrack& profiles,
                                        const std::function<SystemInfoEdit(SystemInfo&)>& edit) {
  const quint64 reportsBeforeRead = profiles.reports();
  const auto current = device.get_system_info().get();
  if (!current) return std::nullopt;
  auto edited = current->deep_clone();
  switch (edit(edited)) {
    case SystemInfoEdit::refused:
      return std::nullopt;
    case SystemInfoEdit::unchanged:
      return current;
    case SystemInfoEdit::write:
      break;
  }
  const bool keepsProfile = selectionOf(edited) == selectionOf(*current);
  auto written = device.set_system_info(edited.deep_clone()).get();
  if (!written || !keepsProfile || profiles.reports() == reportsBeforeRead) return written;
  const auto reported = profiles.lastReported();
  if (!reported || selectionOf(*written) == reported) return written;
  if (!edited.cfg_selection(std::uint8_t(*reported))) return written;
  return device.set_system_info(std::move(edited)).get();
}

}  // namespace

zuvi::runtime::Task<std::optional<SystemInfo>> editSystemInfo(ZuviDevice device,
                                                              std::shared_ptr<const ProfileTrack> profiles,
                                                              std::function<SystemInfoEdit(SystemInfo&)> edit) {
  Promise<std::optional<SystemInfo>> answer;
  auto task = answer.task();
  // The edits wait for the device's answers: they run on a worker, never on
  // the UI thread.
  editsOf(device)->post([device, profiles = std::move(profiles), edit = std::move(edit), answer]() mutable {
    try {
      answer.set(readEditWrite(device, *profiles, edit));
    } catch (...) {
      answer.fail(zuvi::runtime::exception_text(std::current_exception()));
    }
  });
  return task;
}
