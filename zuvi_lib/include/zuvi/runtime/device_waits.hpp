#pragma once
// Threads that must never wait for a device. A device write can take a USB
// frame per report (and far longer when the device stalls), so a thread
// marked here (the program's UI thread) never writes: the first request of
// an operation it starts is handed to a library worker, while other threads
// (blocking callers, the library's workers) write at once. A device's reader
// writes only its own requests (below).
namespace zuvi::runtime {

// Marks the calling thread for the rest of its life.
void avoid_device_waits_on_this_thread();
bool this_thread_avoids_device_waits();

// Marks the calling thread (a device's reader) for the rest of its life. It
// writes a request it starts itself, so the next step of a transfer goes out
// at once, but never the requests queued behind it: while it writes, nothing
// the device sends is read, and a long answer would overflow the input.
void write_only_own_requests_on_this_thread();
bool this_thread_writes_only_own_requests();

}  // namespace zuvi::runtime
