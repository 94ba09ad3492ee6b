#pragma once
// The texts page: the device's stored texts, one row per slot, each with
// its encoding (GB18030 or UTF-16LE) to choose. A change is written as it
// is typed; a text the slot cannot hold in its encoding is refused. A new
// encoding re-encodes the slot's text, keeping what still fits.
#include "widgets/text_slots/text_slots_page.hpp"

class DropDownSingleSelection;

class StringAssets : public TextSlotsPage {
 public:
  explicit StringAssets(DeviceConfiguration& config, QWidget* parent = nullptr);

  // The encoding choice of the slot at `slot`.
  DropDownSingleSelection* encoding(int slot) const;

 protected:
  zuvi::runtime::Task<std::vector<StringContent>> readSlots() override;
  void forgetKeyPageCopy() override;
  QLineEdit* makeField() override;
  bool accepts(const StringContent& record, const QString& text) const override;
  bool writesOnCommit() const override { return false; }
  QWidget* rowExtra(QWidget* row, int slot) override;

 private:
  void encodingChosen(QWidget* row, int encoding);
};
