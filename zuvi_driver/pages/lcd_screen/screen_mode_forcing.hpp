#pragma once
// Holds the device's screen in the mode of the layer being laid out while
// the LCD screen page is open (ScreenModeState says how), so that the user
// sees that layer on the device and in the preview.
//
// It applies the mode as it starts, then every 2 seconds; a layer chosen
// afterwards is applied at once, and only the boot-up layer is applied again
// after that, every 3 seconds (the device's clock runs on and leaves the
// boot-up screen). Each write reads the record it changes first and changes
// only that value, and only when the device holds another: the page never
// writes back a profile or an option that changed meanwhile. The writes of
// a record go through a latest-wins writer.
//
// A save while it holds the screen stores the user's values: they are
// written back for the save and the mode is applied again after it. When
// the page closes it gives the user's values back, after any write of the
// mode still on its way, and goes once they are written (a save that goes
// out meanwhile waits for them, though pressed before); until the device
// has answered them, whatever reads or writes the device's settings next
// waits (DeviceWork::earlierWorkDone), so no other page reads the held values and
// writes them back as the user's. A device that leaves cannot be told; it
// comes back from its loss of power with what it stored, which never holds
// the page's values.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "services/device_list/device_work.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"


class ScreenModeForcing : public QObject {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using ScreenLayer = lcd_screen::ScreenLayer;
  using Clock = std::chrono::steady_clock;

  ScreenModeForcing(ZuviDevice device, ScreenLayer layer, QObject* parent);
  ~ScreenModeForcing() override;

  // Ends the holding, for the page that closes: it goes over to the
  // application (it outlives the page and the frame, so that leaving the
  // frame or the program still gives the values back), gives the user's
  // values back and deletes itself once the device has answered.
  void finish();

  // Starts holding the screen; `clock` (in seconds) and `timeout` are the
  // user's values as read at `readAt`.
  void start(std::uint32_t clock, std::uint8_t timeout, Clock::time_point readAt);
  bool started() const { return state_.has_value(); }
  // The layer chosen on the page; applied at once when it is another.
  void choose(ScreenLayer layer);
  ScreenLayer layer() const { return layer_; }
  // The re-apply timer, for its interval and whether it runs.
  const QTimer& timer() const { return timer_; }

 private:
  void apply();
  void send(const lcd_screen::ScreenModeWrites& writes, std::shared_ptr<void> done = {});
  std::chrono::microseconds elapsed() const;
  zuvi::runtime::Task<void> giveBackForSave();
  void holdAgain();
  void deleteOnceWritten();
  void releaseGuard();

  ZuviDevice device_;
  // Which profile the device is on: setting the clock keeps it.
  std::shared_ptr<DeviceWork> work_;
  std::shared_ptr<const ProfileTrack> profiles_;
  ScreenLayer layer_;
  std::optional<lcd_screen::ScreenModeState> state_;
  Clock::time_point readAt_;
  QTimer timer_;
  int saving_ = 0;  // saves under way: the mode waits for them
  bool finishing_ = false;
  LatestWinsWriter clockWriter_{this, device_, {}, [this](bool) { deleteOnceWritten(); }};
  LatestWinsWriter timeoutWriter_{this, device_, {}, [this](bool) { deleteOnceWritten(); }};
  std::shared_ptr<SaveGuard> guard_;
  // The answer of the last save's writes while they are still on their way.
  std::weak_ptr<void> saveWrites_;
  // On the device's line until the user's values are answered: what reads
  // or writes the device next, and a save that goes out meanwhile, wait
  // for it.
  std::shared_ptr<DeviceJob> userValuesGiven_;
};
