#pragma once
// The small window the program's end shows while writes are still on their
// way to its devices, once the main window has gone: a line per device with
// what is left to write, or what was not written once the device stopped
// answering.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

class EndingWindow : public QWidget {
 public:
  EndingWindow();

  // The lines shown, one per device; `done` once the wait is over (the busy
  // sign goes).
  void show(const QStringList& lines, bool done);
  QString text() const;

 private:
  QLabel* lines_;
  QWidget* busy_;
};
