#pragma once
// The passwords page: the device's stored passwords, one row per slot,
// every character shown as "•". A password takes ASCII characters only (a
// character refused is said, as it cannot be seen) and is written when its
// edit is done (Enter, or the field left), not at every keystroke. The
// passwords live in this page's records alone: the key page keeps only how
// many slots there are.
#include "widgets/text_slots/text_slots_page.hpp"

class PasswdAssets : public TextSlotsPage {
 public:
  explicit PasswdAssets(DeviceConfiguration& config, QWidget* parent = nullptr);

 protected:
  zuvi::runtime::Task<std::vector<StringContent>> readSlots() override;
  void forgetKeyPageCopy() override;
  QLineEdit* makeField() override;
  bool accepts(const StringContent& record, const QString& text) const override;
  QString refusedNote() const override;
  bool writesOnCommit() const override { return true; }
};
