#pragma once
// The start screen: the app bar with the global actions, and the device
// area, which follows DeviceList::devices. Coming back from the settings
// screen builds the device area afresh (its cards load their information
// again: the settings may have changed what they show).
#include <QWidget>

class QVBoxLayout;

class WelcomePage : public QWidget {
 public:
  explicit WelcomePage(QWidget* parent = nullptr);

  QWidget* deviceArea() const { return deviceArea_; }

 private:
  void rebuildDeviceArea();

  QVBoxLayout* layout_;
  QWidget* deviceArea_ = nullptr;
};
