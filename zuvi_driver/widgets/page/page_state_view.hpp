#pragma once
// The three states every screen that reads a device goes through, drawn the
// same everywhere: loading (a busy indicator), the content, and a failure
// (what went wrong and a Retry button).
#include <QStackedWidget>
#include <functional>

class BusyIndicator;
class QLabel;
class QPushButton;

class PageStateView : public QStackedWidget {
 public:
  enum class State { loading, content, failed };

  // `retry` runs when the user presses Retry in the failure state.
  explicit PageStateView(std::function<void()> retry, QWidget* parent = nullptr);

  State state() const { return state_; }

  void showLoading();
  // Makes `content` the content (the view takes it; the one before goes)
  // without showing it.
  void setContent(QWidget* content);
  // Shows `content` (as setContent does), or the content set before.
  void showContent(QWidget* content = nullptr);
  // The failure state with `message` (the device communication failure when
  // empty).
  void showFailure(const QString& message = {});
  QWidget* content() const { return content_; }

 private:
  void refreshTexts();

  State state_ = State::loading;
  QWidget* loading_;
  QLabel* loadingText_;
  QWidget* failure_;
  QLabel* failureText_;
  QPushButton* retry_;
  QWidget* content_ = nullptr;
  QString failureMessage_;
};
