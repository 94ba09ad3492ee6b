#include "services/device_list/profile_track.hpp"

bool ProfileStamp::current() const { return !track || track->stampCurrent(changes); }

std::optional<int> ProfileTrack::profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

ProfileStamp ProfileTrack::stamp() const {
  std::lock_guard lock(mutex_);
  return {shared_from_this(), changes_};
}

quint64 ProfileTrack::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

std::optional<int> ProfileTrack::lastReported() const {
  std::lock_guard lock(mutex_);
  return lastReported_;
}

bool ProfileTrack::stampCurrent(quint64 changes) const {
  std::lock_guard lock(mutex_);
  return left_ || (changes == changes_ && switchesBeingWritten_ == 0);
}

void ProfileTrack::opened(int profile) {
  std::lock_guard lock(mutex_);
  if (profile_ && *profile_ != profile) ++changes_;
  profile_ = profile;
  lastReported_ = profile;
}

void ProfileTrack::reported(std::optional<int> profile) {
  std::lock_guard lock(mutex_);
  // While a switch from here goes out, the device may have left the profile
  // it reported last: its key back to it is news.
  if (!profile || (profile == lastReported_ && switchesBeingWritten_ == 0)) return;
  lastReported_ = profile;
  ++reports_;
  if (profile == profile_) return;
  profile_ = profile;
  ++changes_;
}

void ProfileTrack::switchStarted() {
  std::lock_guard lock(mutex_);
  ++switchesBeingWritten_;
  ++changes_;
}

void ProfileTrack::switchEnded(std::optional<int> selected, quint64 reportsSeen) {
  std::lock_guard lock(mutex_);
  --switchesBeingWritten_;
  ++changes_;
  // A report that came after the answer the selection rests on is newer.
  if (!selected || reports_ != reportsSeen) return;
  profile_ = selected;
  lastReported_ = selected;
}

void ProfileTrack::deviceLeft() {
  std::lock_guard lock(mutex_);
  left_ = true;
}

bool ProfileTrack::firstToTellOfDrop() {
  std::lock_guard lock(mutex_);
  if (toldAt_ == changes_) return false;
  toldAt_ = changes_;
  return true;
}
