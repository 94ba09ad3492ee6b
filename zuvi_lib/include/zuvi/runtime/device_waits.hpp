#pragma once
// Threads that must never wait for a device. A device write can take a USB
// frame per report (and far longer when the device stalls), so a thread
// marked here (the program's UI thread) never writes: the first request of
// an operation it starts is handed to a library worker, while other threads
// (blocking callers, the library's own) write at once.
namespace zuvi::runtime {

// Marks the calling thread for the rest of its life.
void avoid_device_waits_on_this_thread();
bool this_thread_avoids_device_waits();

}  // namespace zuvi::runtime
