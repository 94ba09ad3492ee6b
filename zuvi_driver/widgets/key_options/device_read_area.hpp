#pragma once
// The place of an editor whose choices are read from the device: the
// loading text, centred, while the read is pending; then the editor's
// drop-down, or a short message when the read failed.
#include <QStackedWidget>

class QLabel;

class DeviceReadArea : public QStackedWidget {
 public:
  enum class State { loading, content, failed };

  // Takes `content`, hidden until showContent(); the loading text and the
  // message take its height, so the rows below stay put.
  explicit DeviceReadArea(QWidget* content, QWidget* parent = nullptr);

  void showContent();
  void showFailure();
  State state() const { return state_; }

  // As tall as the content at any width: the wrapping texts would otherwise
  // give the stack a height per width, theirs, which is less.
  bool hasHeightForWidth() const override { return false; }

 private:
  void refreshTexts();

  QWidget* content_;
  QLabel* loading_;
  QLabel* failure_;
  State state_ = State::loading;
};
