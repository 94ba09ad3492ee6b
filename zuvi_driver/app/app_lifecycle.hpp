#pragma once
// Reacts to the end of the application: once the program has detached from
// its devices (its window is gone and the writes on their way are in), the
// device list forgets everything it knew.
class AppLifecycleManager {
 public:
  // Turns the observer on once per run; later calls do nothing.
  static void initialize();
  // The program has detached: the observer, once on, reacts.
  static void detached();

 private:
  static inline bool initialized_ = false;
};
