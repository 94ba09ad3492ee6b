#pragma once
// The device library's system-wide keyboard and mouse capture, for the
// script recorder. It sees every key and button of the desktop, so it runs
// only while a recording asks for it: from start() to stop(), and never
// past its owner. Captured events reach `onEvent` on the UI thread, in
// order, and only those of the capture asked for last; a start the library
// refuses reaches `onFailed` with its reason, and the capture is off then.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "zuvi/api/input_recorder.hpp"

struct RecorderCaptureState;

class RecorderCapture : public QObject {
 public:
  using InputEvent = zuvi::api::input_recorder::InputEvent;

  RecorderCapture(std::function<void(const InputEvent&)> onEvent,
                  std::function<void(const QString& reason)> onFailed, QObject* parent);
  ~RecorderCapture() override;

  void start();
  void stop();
  // Whether the capture asked for last runs.
  bool running() const;

 private:
  // Shared with the library's answers, which may come after the owner left.
  std::shared_ptr<RecorderCaptureState> state_;
};
