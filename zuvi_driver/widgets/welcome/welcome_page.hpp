#pragma once
// The start screen: the device area, which follows DeviceList::devices.
#include <QWidget>

class WelcomePage : public QWidget {
 public:
  explicit WelcomePage(QWidget* parent = nullptr);
};
