#pragma once
// The live travel poll of the analog key page: while it runs it asks the
// device for the travel of every analog key, 60 times a second on a device
// with the 1024-byte report and 20 times otherwise, and takes the device's
// level ring when the device refreshed it. It keeps the travel it read and
// tells its owner only which keys' travel changed, so that a quiet keyboard
// costs one request per tick and no painting. A tick whose request is still
// out is skipped, so a slow device never gets a queue of them.
//
// UI thread only; nothing arrives after it is stopped or gone.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pages/analog_key/travel_bar.hpp"
#include "services/ui_thread/ui_thread.hpp"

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
  UiFlow read(int generation);

  DeviceConfiguration& config_;
  std::shared_ptr<LiveTravelValues> values_;
  Changed changed_;
  Samples samples_;
  QTimer timer_;
  int keys_ = 0;
  int recordedKey_ = -1;
  bool inFlight_ = false;
  // A new generation with every stop: answers of an older one are dropped.
  int generation_ = 0;
};
