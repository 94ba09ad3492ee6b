#pragma once
// Reacts to the end of the application: the device list forgets everything
// it knew.
class AppLifecycleManager {
 public:
  // Registers the observer once per run; later calls do nothing.
  static void initialize();

 private:
  static inline bool initialized_ = false;
};
