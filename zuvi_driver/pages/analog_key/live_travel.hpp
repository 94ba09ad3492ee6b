#pragma once
// The live travel poll of the analog key page: while it runs it asks the
// device for the travel of every analog key, 60 times a second on a device
// with the 1024-byte report and 20 times otherwise, and takes the device's
// level ring when the device refreshed it. It keeps the travel it read and
// tells its owner only which keys' travel changed. A worker starts each
// request, and a reply that repeats the last one never reaches the UI
// thread, so a quiet keyboard costs the UI thread one timer tick per period.
// A tick whose request is still out is skipped, so a slow device never gets
// a queue of them.
//
// Its own functions run on the UI thread; nothing arrives after it is
// stopped or gone.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pages/analog_key/analog_key_indicator.hpp"

class DeviceConfiguration;

class LiveTravel : public QObject {
 public:
  // Keys whose travel changed, by index.
  using Changed = std::function<void(const std::vector<int>& keys)>;
  // The device's level ring and where its oldest sample is.
  using Samples = std::function<void(std::vector<std::uint16_t> samples, std::size_t start)>;

  LiveTravel(DeviceConfiguration& config, std::shared_ptr<LiveTravelValues> values, Changed changed, Samples samples,
             QObject* parent = nullptr);

  // The analog keys polled (the number of analog records).
  void setKeyCount(int keys);
  // The key whose level samples the device records (none: −1).
  void setRecordedKey(int key) { recordedKey_ = key; }
  void start();
  void stop();
  bool running() const { return timer_.isActive(); }
  std::chrono::microseconds period() const;

  // One tick, as the timer runs it.
  void tick();

 private:
  // What one run of the poll shares with the threads its replies arrive on;
  // every start makes a new one, so a late reply of an earlier run is
  // dropped.
  struct Run {
    std::atomic<bool> inFlight{false};
    std::mutex mutex;
    std::vector<std::uint8_t> lastReply;  // the reply last handed over
  };

  void request();
  void arrived(const std::vector<std::uint8_t>& reply);

  DeviceConfiguration& config_;
  std::shared_ptr<LiveTravelValues> values_;
  Changed changed_;
  Samples samples_;
  QTimer timer_;
  int keys_ = 0;
  int recordedKey_ = -1;
  // Travel in micrometres (a high-speed device with version-2 records), else
  // in 50 µm steps.
  bool micrometres_ = false;
  std::shared_ptr<Run> run_ = std::make_shared<Run>();
};
