#pragma once
// The pairing dialog of the RF settings page: one row per other connected
// device, rebuilt whenever the device list changes, each saying whether the
// device can pair with this one and offering Pair when it can; without
// another device, a line that says so. Close is
// disabled while a pairing runs, and the dialog stays open until it ends.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "pages/rf_options/rf_pairing.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ThemedButton;

// One other device: its name on the left, on the right a progress indicator
// while it is asked, then what it answered.
class PairDeviceRow : public QWidget {
 public:
  using OnPair = std::function<void(PairDeviceRow* row)>;

  PairDeviceRow(rf_options::ZuviDevice other, rf_options::RFConfig mine, int myModelCode, OnPair onPair,
                QWidget* parent = nullptr);

  const rf_options::ZuviDevice& device() const { return other_; }
  // Nothing while the device is being asked.
  const std::optional<rf_options::PairOutcome>& outcome() const { return outcome_; }
  std::optional<int> modelCode() const { return modelCode_; }

  // A pairing with this device runs; then it ended, paired or not.
  void pairingStarted();
  void pairingEnded(bool paired);

  QLabel* name() const { return name_; }
  QLabel* status() const { return status_; }
  ThemedButton* button() const { return button_; }

 private:
  UiFlow readName();
  UiFlow query();
  void showOutcome(rf_options::PairOutcome outcome);

  rf_options::ZuviDevice other_;
  rf_options::RFConfig mine_;
  int myModelCode_;
  OnPair onPair_;
  std::optional<rf_options::PairOutcome> outcome_;
  std::optional<int> modelCode_;
  QLabel* name_;
  QStackedWidget* answer_;
  QLabel* status_;
  ThemedButton* button_;
};

class PairDeviceDialog : public QDialog {
 public:
  using StartPairing = std::function<void(PairDeviceRow* row)>;

  // `pairingDevice` (owned by the page, which outlives the dialog) holds the
  // other device while a pairing runs; `start` runs a pairing for a row.
  PairDeviceDialog(rf_options::ZuviDevice self, rf_options::RFConfig mine, int myModelCode,
                   StateData<rf_options::ZuviDevice>& pairingDevice, StartPairing start, QWidget* parent);
  ~PairDeviceDialog() override;

  // The rows in device-list order.
  std::vector<PairDeviceRow*> rows() const;
  PairDeviceRow* row(const rf_options::ZuviDevice& device) const;
  QPushButton* closeButton() const;

  // Escape and the window's close are refused while a pairing runs.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuildRows(const std::vector<rf_options::ZuviDevice>& devices);
  bool pairing() const;

  rf_options::ZuviDevice self_;
  rf_options::RFConfig mine_;
  int myModelCode_;
  StateData<rf_options::ZuviDevice>& pairingDevice_;
  StartPairing start_;
  QVBoxLayout* rowColumn_;
  QWidget* rowBox_ = nullptr;
  QPushButton* close_;
  StateData<std::vector<rf_options::ZuviDevice>>::Listener devicesListener_;
  StateData<rf_options::ZuviDevice>::Listener pairingListener_;
};
