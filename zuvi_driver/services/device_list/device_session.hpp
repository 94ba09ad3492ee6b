#pragma once
// What the program keeps of one connected device beyond the life of its
// configuration frame: the device list holds one session per device uuid
// from its connection until its leaving (see DeviceList::session).
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "services/device_list/profile_track.hpp"
#include "zuvi/runtime/task.hpp"

// A firmware channel of the firmware server.
enum class FirmwareChannel { none = 0, stable = 1, nightly = 2 };

// What a flow on its way to the device is, for the waits that tell the user
// what they wait for: one that takes its time for a reason of its own (a
// picture written block by block, a key waiting to be pressed) is named.
enum class FlowKind { writes, upload, calibration };

// How a page that holds settings of the device away from the user's own
// values while it is open (the LCD screen page holds the screen in the mode
// of the layer being laid out) keeps them out of a save: `giveBack` answers
// once the device holds the user's values again, the save goes out, and
// `holdAgain` runs once it has answered. UI thread.
struct SaveGuard {
  std::function<zuvi::runtime::Task<void>()> giveBack;
  std::function<void()> holdAgain;
};

// Something that writes to the device while it is fed (a page's writer): a
// wait for what is on its way asks it for the writes asked of it so far, and
// never waits for it to fall idle. UI thread.
struct WritesOnTheirWay {
  virtual ~WritesOnTheirWay() = default;
  // Answers once every write asked for until now has been answered (or
  // dropped); at once when none is on its way.
  virtual zuvi::runtime::Task<void> askedSoFar() = 0;
  // The writes asked for and not answered yet.
  virtual int left() const = 0;
};

// A flow on its way, as the device's session sees it while it runs: what it
// is, and how many changes it still has to write (one, unless the flow
// counts its own: a restore, record by record; set on any thread).
struct RunningFlow {
  explicit RunningFlow(FlowKind kind = FlowKind::writes) : kind(kind) {}
  const FlowKind kind;
  std::atomic<int> changesLeft{1};
};

struct DeviceSession {
  // The device's name as its frame last read or wrote it: what the program's
  // end says it still writes to.
  QString name;
  // Changes written to the device so far: a save clears the unsaved mark only
  // when no change came after it was sent.
  quint64 changeCount = 0;
  // The channel an upgrade button asked for while the device restarts into
  // its bootloader, and the device's product id; the connection listeners
  // read them when the device leaves (the upgrade screen then opens).
  FirmwareChannel pendingFirmwareChannel = FirmwareChannel::none;
  int pendingFirmwareProductId = 0;
  // Set while such a page is open.
  std::shared_ptr<SaveGuard> saveGuard;
  // The profile the device is on, with the stamps of per-profile writes.
  std::shared_ptr<ProfileTrack> profiles = std::make_shared<ProfileTrack>();
  // What is on its way to the device: the flows the pages started (a
  // restore, a calibration, an upload, the user's values a page that closed
  // gives back), each answered once the device has answered it (or it
  // failed), and the writers that wrote to it. Whatever reads or writes the
  // device's settings next waits for what was asked before it
  // (DeviceList::givenBack).
  zuvi::runtime::Task<void> flows = zuvi::runtime::Task<void>::ready();
  // The flows running now: each lives while its flow runs.
  std::vector<std::weak_ptr<const RunningFlow>> runningFlows;
  std::vector<std::weak_ptr<WritesOnTheirWay>> writers;
  // The saves asked for and not answered yet, those still waiting for what
  // goes before them included; the program's end waits for them.
  zuvi::runtime::Task<void> saving = zuvi::runtime::Task<void>::ready();
};
