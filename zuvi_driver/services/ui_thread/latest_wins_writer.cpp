#include "services/ui_thread/latest_wins_writer.hpp"

#include <QElapsedTimer>
#include <algorithm>
#include <deque>
#include <optional>

#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

// The writes on their way, shared by the writer, the flow that waits for
// the write in flight (which goes on once the writer is gone) and the
// device's waits for them.
//
// Each write asked for takes a place in line, numbered in turn; a newer
// write of the same record takes the older one's place and number. A wait
// for the writes asked so far waits for the places taken until then, so a
// writer kept busy never holds it for longer than its line was then.
struct LatestWinsWriter::Line : WritesOnTheirWay {
  struct Waiting {
    std::optional<int> key;  // none: never replaced
    Send send;
    quint64 place;
    std::optional<PerProfile> profile;
    bool profileLeft() const { return profile && !profile->madeOn.current(); }
  };
  struct Wait {
    quint64 lastPlace;
    Promise<void> answer;
  };

  ZuviDevice device;
  // The device's work, told when a write is asked or answered.
  std::weak_ptr<DeviceWork> work;
  LatestWinsWriter* owner = nullptr;  // nullptr once the writer is gone
  std::deque<Waiting> waiting;        // in the order of their places
  std::optional<quint64> inFlight;    // the place of the write in flight
  quint64 placesTaken = 0;
  std::vector<Wait> waits;
  QElapsedTimer sinceLastSend;

  bool idle() const { return !inFlight && waiting.empty(); }
  // The first place not yet answered.
  quint64 firstOpenPlace() const {
    if (inFlight) return *inFlight;
    return waiting.empty() ? placesTaken + 1 : waiting.front().place;
  }
  int left() const override { return int(waiting.size()) + (inFlight ? 1 : 0); }
  zuvi::runtime::Task<void> askedSoFar() override {
    if (idle()) return zuvi::runtime::Task<void>::ready();
    Promise<void> answer;
    waits.push_back({placesTaken, answer});
    return answer.task();
  }
  // Answers the waits whose places have all been answered or dropped.
  void answerWaits() {
    const quint64 open = firstOpenPlace();
    std::vector<Promise<void>> answered;
    std::erase_if(waits, [&](const Wait& wait) {
      if (wait.lastPlace >= open) return false;
      answered.push_back(wait.answer);
      return true;
    });
    for (auto& answer : answered) answer.set();
  }

  // Drops the writes waiting from a profile the device has left, and tells
  // whoever made the first of them.
  void dropProfileLeft();
  // Sends the first write that waits.
  static void sendWaiting(const std::shared_ptr<Line>& line);
  static UiFlow run(std::shared_ptr<Line> line, Send send);
};

LatestWinsWriter::LatestWinsWriter(QObject* parent, ZuviDevice device, std::chrono::milliseconds minInterval,
                                   Answered answered)
    : QObject(parent), line_(std::make_shared<Line>()), minInterval_(minInterval), answered_(std::move(answered)) {
  line_->device = device;
  line_->owner = this;
  intervalTimer_.setSingleShot(true);
  connect(&intervalTimer_, &QTimer::timeout, this, &LatestWinsWriter::sendNext);
}

LatestWinsWriter::~LatestWinsWriter() {
  line_->owner = nullptr;
  // Nobody is left to space the writes: the one waiting for the interval
  // goes now. Those waiting behind a write in flight follow its answer.
  if (!line_->inFlight && !line_->waiting.empty()) Line::sendWaiting(line_);
}

bool LatestWinsWriter::idle() const { return line_->idle(); }

void LatestWinsWriter::write(int key, Send send) { enqueue(key, std::move(send), std::nullopt); }

void LatestWinsWriter::write(int key, Send send, PerProfile profile) {
  enqueue(key, std::move(send), std::move(profile));
}

void LatestWinsWriter::append(Send send) { enqueue(std::nullopt, std::move(send), std::nullopt); }

void LatestWinsWriter::append(Send send, PerProfile profile) {
  enqueue(std::nullopt, std::move(send), std::move(profile));
}

void LatestWinsWriter::enqueue(std::optional<int> key, Send send, std::optional<PerProfile> profile) {
  if (line_->idle()) {
    const auto work = DeviceList::work(line_->device);
    work->addWriter(line_);
    line_->work = work;
  }
  auto& waiting = line_->waiting;
  const auto same = key ? std::find_if(waiting.begin(), waiting.end(), [&](const Line::Waiting& w) { return w.key == key; })
                        : waiting.end();
  if (same != waiting.end()) {
    same->send = std::move(send);
    same->profile = std::move(profile);
  } else {
    waiting.push_back({key, std::move(send), ++line_->placesTaken, std::move(profile)});
  }
  sendNext();
}

void LatestWinsWriter::dropWaiting() {
  line_->waiting.clear();
  intervalTimer_.stop();
  line_->answerWaits();
}

void LatestWinsWriter::sendNext() {
  line_->dropProfileLeft();
  if (line_->inFlight || line_->waiting.empty() || intervalTimer_.isActive()) return;
  if (line_->sinceLastSend.isValid()) {
    const auto wait = minInterval_ - std::chrono::milliseconds(line_->sinceLastSend.elapsed());
    if (wait.count() > 0) {
      intervalTimer_.start(wait);
      return;
    }
  }
  Line::sendWaiting(line_);
}

void LatestWinsWriter::Line::dropProfileLeft() {
  std::function<void()> tell;
  bool any = false;
  std::erase_if(waiting, [&](const Waiting& write) {
    if (!write.profileLeft()) return false;
    if (!tell) tell = write.profile->dropped;
    any = true;
    return true;
  });
  if (!any) return;
  logWarning("Writes edited on a profile the device has left were dropped");
  answerWaits();
  // Told from the event loop: the writer may be going with its page, which
  // must not be asked anything half destroyed.
  if (tell) postToUi(std::move(tell));
}

void LatestWinsWriter::Line::sendWaiting(const std::shared_ptr<Line>& line) {
  line->dropProfileLeft();
  if (line->waiting.empty()) return;
  Waiting next = std::move(line->waiting.front());
  line->waiting.pop_front();
  line->inFlight = next.place;
  line->sinceLastSend.start();
  run(line, std::move(next.send));
}

UiFlow LatestWinsWriter::Line::run(std::shared_ptr<Line> line, Send send) {
  // A send that throws counts as a refused write: the line goes on.
  Task<bool> sent = Task<bool>::ready(false);
  try {
    sent = send();
  } catch (...) {
    printUnhandledError("a device write");
  }
  // Not bound to the writer: the answer is taken in also after it is gone.
  const bool ok = co_await onUi(std::move(sent));
  line->inFlight.reset();
  // A copy: the answer may delete the writer, and with it its own copy.
  if (line->owner && line->owner->answered_) Answered(line->owner->answered_)(ok);
  // Nobody is left to tell the user; the log still says so.
  if (!ok && !line->owner) logWarning("A write asked for on a page that was left failed");
  if (const auto work = line->work.lock()) work->writerChanged();
  // The owner may be gone since, even from its own answer, and its
  // destructor may have sent the next write already.
  if (line->owner)
    line->owner->sendNext();
  else if (!line->inFlight && !line->waiting.empty())
    sendWaiting(line);
  line->answerWaits();
}
