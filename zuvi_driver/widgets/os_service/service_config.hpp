#pragma once
// The Service page, a developer tool: installs or removes the program's
// operating-system service through the device library. The library answers
// at once; where services do not exist (here) it installs and removes
// nothing and says why, which the page shows as a short message.
#include <QWidget>

class QLineEdit;

class ServiceConfig : public QWidget {
 public:
  explicit ServiceConfig(QWidget* parent = nullptr);

 private:
  void install();
  void uninstall();

  QLineEdit* path_;
};
