#pragma once
// A busy sign laid over a part of the window while the part must take no
// input (a profile being switched under a page): a translucent layer of the
// surface colour with a turning arc in its middle. It covers the widget it
// is made on whole and follows its size; no click, wheel or key reaches what
// lies beneath, and it holds the keyboard focus while it shows, so that no
// field beneath takes keys. Deleting it (or its widget) takes it away.
#include <QWidget>

class BusyCover : public QWidget {
 public:
  explicit BusyCover(QWidget* covered);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
};
