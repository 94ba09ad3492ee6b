#pragma once
// A busy sign laid over a part of the window while the part must take no
// input (a profile being switched under a page): a translucent layer of the
// surface colour with a turning arc in its middle. It covers the widget it
// is made on whole and follows its size; no click, wheel or key reaches what
// lies beneath, and it holds the keyboard focus while it shows, so that no
// field beneath takes keys. Deleting it (or its widget) takes it away.
//
// What it waits for may be said beneath the arc, with the Cancel of the
// work it waits for: nothing beneath it can be reached, so that Cancel is
// the cover's own.
#include <QWidget>
#include <functional>

class BusyIndicator;
class QLabel;
class QPushButton;

class BusyCover : public QWidget {
 public:
  explicit BusyCover(QWidget* covered);

  // Whether the cover draws its own busy sign (the covered part may show
  // its own: one sign shows).
  void setSignShown(bool shown);
  bool signShown() const;
  // Says what the cover waits for (nothing when `text` is empty) and offers
  // a Cancel that runs `cancel` (none when it is empty).
  void setWaitedFor(const QString& text, std::function<void()> cancel = {});

  QLabel* waitedFor() const { return waitedFor_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitText();

  BusyIndicator* sign_;
  QLabel* waitedFor_;
  QPushButton* cancelButton_;
  std::function<void()> cancel_;
};
