#include "pages/script_assets/recorder_capture.hpp"

#include <optional>

#include "services/ui_thread/ui_thread.hpp"

namespace input = zuvi::api::input_recorder;

// Used on the UI thread only. The library starts and stops one capture at a
// time: a start or stop asked for while one runs waits for it.
struct RecorderCaptureState {
  std::function<void(const input::InputEvent&)> onEvent;
  std::function<void(const QString&)> onFailed;
  bool ownerAlive = true;
  bool wanted = false;
  int session = 0;                    // counts start() and stop() calls
  bool busy = false;                  // a start or stop runs in the library
  std::optional<int> runningSession;  // whose events the running capture hands on
};

namespace {

void settle(const std::shared_ptr<RecorderCaptureState>& state);

UiFlow startCapture(std::shared_ptr<RecorderCaptureState> state) {
  const int session = state->session;
  state->busy = true;
  // Answered at once: the capture thread never waits for the UI thread.
  auto deliver = [state, session](input::InputEvent event) {
    if (state->ownerAlive && state->wanted && state->session == session) state->onEvent(event);
  };
  auto callback = input::create_safe_callback_input_event(
      input::SafeCallbackInputEvent::AsyncFunction(answerAtOnce<input::InputEvent>(std::move(deliver))));
  const auto started = co_await onUi(input::start_input_record(std::move(callback)));
  state->busy = false;
  if (started) {
    state->runningSession = session;
  } else {
    state->runningSession.reset();
    if (state->ownerAlive && state->wanted && state->session == session) {
      state->wanted = false;
      state->onFailed(QString::fromStdString(started.error()));
    }
  }
  settle(state);
}

UiFlow stopCapture(std::shared_ptr<RecorderCaptureState> state) {
  state->busy = true;
  co_await onUi(input::stop_input_record());
  state->busy = false;
  state->runningSession.reset();
  settle(state);
}

// Brings the library's capture to what is wanted now.
void settle(const std::shared_ptr<RecorderCaptureState>& state) {
  if (state->busy) return;
  const bool wanted = state->ownerAlive && state->wanted;
  if (wanted && state->runningSession != state->session)
    startCapture(state);
  else if (!wanted && state->runningSession)
    stopCapture(state);
}

}  // namespace

RecorderCapture::RecorderCapture(std::function<void(const InputEvent&)> onEvent,
                                 std::function<void(const QString&)> onFailed, QObject* parent)
    : QObject(parent), state_(std::make_shared<RecorderCaptureState>()) {
  setObjectName(QStringLiteral("recorderCapture"));
  state_->onEvent = std::move(onEvent);
  state_->onFailed = std::move(onFailed);
}

RecorderCapture::~RecorderCapture() {
  state_->ownerAlive = false;
  settle(state_);
}

void RecorderCapture::start() {
  ++state_->session;
  state_->wanted = true;
  settle(state_);
}

void RecorderCapture::stop() {
  ++state_->session;
  state_->wanted = false;
  settle(state_);
}

bool RecorderCapture::running() const {
  return state_->wanted && !state_->busy && state_->runningSession == state_->session;
}
