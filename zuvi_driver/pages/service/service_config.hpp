#pragma once
// The Service page, a developer tool: installs or removes the program's
// operating-system service through the device library. The library answers
// at once; where services do not exist (here) it installs and removes
// nothing and says why, which the page shows as a short message.
#include "widgets/page/device_page.hpp"

class QLineEdit;

class ServiceConfig : public DevicePage {
 public:
  explicit ServiceConfig(DeviceConfiguration& config, QWidget* parent = nullptr);

 protected:
  // Nothing to read: the page is there at once.
  UiFlow load(int generation) override;

 private:
  void install();
  void uninstall();

  QLineEdit* path_;
};
