#include "services/ui_thread/latest_wins_writer.hpp"

LatestWinsWriter::LatestWinsWriter(QObject* parent, std::chrono::milliseconds minInterval, Answered answered)
    : QObject(parent), minInterval_(minInterval), answered_(std::move(answered)) {
  intervalTimer_.setSingleShot(true);
  connect(&intervalTimer_, &QTimer::timeout, this, &LatestWinsWriter::sendNext);
}

void LatestWinsWriter::write(Send send) {
  waiting_ = std::move(send);
  sendNext();
}

void LatestWinsWriter::sendNext() {
  if (inFlight_ || !waiting_ || intervalTimer_.isActive()) return;
  if (sinceLastSend_.isValid()) {
    const auto wait = minInterval_ - std::chrono::milliseconds(sinceLastSend_.elapsed());
    if (wait.count() > 0) {
      intervalTimer_.start(wait);
      return;
    }
  }
  Send send = std::move(*waiting_);
  waiting_.reset();
  inFlight_ = true;
  sinceLastSend_.start();
  run(std::move(send));
}

UiFlow LatestWinsWriter::run(Send send) {
  const bool ok = co_await onUi(send(), this);
  inFlight_ = false;
  if (answered_) answered_(ok);
  sendNext();
}
