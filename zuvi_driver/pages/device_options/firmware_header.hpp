#pragma once
// The head of the device options page: the device's firmware version on the
// left and, on the right, the two buttons that restart the device into its
// bootloader for a stable or a nightly upgrade, each with the newest version
// the firmware server lists and a mark when that one is newer than the
// device's. The buttons move under the version text when the page is too
// narrow for one line. The box takes the secondary container colour, on
// which the disabled buttons stay readable.
#include <QFrame>
#include <functional>
#include <optional>

#include "pages/device_options/device_options_model.hpp"
#include "services/device_list/device_session.hpp"

class QBoxLayout;
class QLabel;
class ThemedButton;

class FirmwareHeader : public QFrame {
 public:
  // `onUpgrade` gets the channel (stable or nightly) and
  // the pressed button's text.
  explicit FirmwareHeader(std::function<void(FirmwareChannel channel, const QString& choice)> onUpgrade,
                          QWidget* parent = nullptr);

  // Shows the device's version and what the lookups found so far.
  void refresh(const std::optional<device_options::DeviceInfo>& deviceInfo,
               const device_options::FirmwareVersions& versions);

  ThemedButton* stableButton() const { return stable_; }
  ThemedButton* nightlyButton() const { return nightly_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeButtons();

  QBoxLayout* layout_;
  QLabel* version_;
  QWidget* buttons_;
  ThemedButton* stable_;
  ThemedButton* nightly_;
  QLabel* stableMark_;
  QLabel* nightlyMark_;
};
