#pragma once
// What the texts page and the passwords page share: the device's slots read
// whole when the page opens, one row per slot (its number, its text in a
// field, the bytes used of the slot's size and what the page adds), edits
// refused when the slot cannot hold them (and said where the field hides
// its text), and rows dragged into another order. Every change writes a
// copy of each changed slot: one write in flight per slot, the newest text
// next, also once the page is left. A failed write is reported and the
// slots read again.
//
// The key page keeps what it read of these slots; the page makes it read
// them again when it opens and after every change it writes.
//
// Moving a slot moves its text to another slot number, and key bindings
// name slot numbers: the page says so after each move.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "logic/text_slots/text_slots.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

class LatestWinsWriter;
class QLabel;
class QLineEdit;
class TextSlotList;

class TextSlotsPage : public DevicePage {
 public:
  using StringContent = text_slots::StringContent;
  // Writes a slot's record to the device. It never uses the page: a write
  // still goes out after the page is gone.
  using SlotWrite = zuvi::runtime::Task<std::optional<StringContent>> (*)(
      const zuvi::api::zuvi_device::ZuviDevice& device, std::uint8_t index, StringContent record);

  ~TextSlotsPage() override;

  // The slots as the page holds them, in slot order.
  const std::vector<StringContent>& slotRecords() const { return slots_; }
  TextSlotList* list() const { return list_; }
  // The field and the counter of the slot at `slot`.
  QLineEdit* field(int slot) const;
  QLabel* counter(int slot) const;

  // Moves the slot at `from` to `to` and writes every slot in between, as a
  // drag does.
  void moveSlot(int from, int to);

 protected:
  // `command`: the slots' command, whose list is read whole.
  TextSlotsPage(DeviceConfiguration& config, ConfigPage page, std::uint8_t command, SlotWrite writeSlot,
                QWidget* parent);

  virtual zuvi::runtime::Task<std::vector<StringContent>> readSlots() = 0;
  // Makes the key page read the slots again.
  virtual void forgetKeyPageCopy() = 0;
  // The page's field for a slot's text.
  virtual QLineEdit* makeField() = 0;
  // Whether `record` takes `text` (it fits; a page may refuse more).
  virtual bool accepts(const StringContent& record, const QString& text) const = 0;
  // What a field says when it refuses a character the user typed, in the
  // language of the moment; empty for a field that shows its text, where
  // the refusal is seen.
  virtual QString refusedNote() const { return {}; }
  // True: a field writes when its edit is done; false: at every change.
  virtual bool writesOnCommit() const = 0;
  // What the page adds at the end of the row built for the slot at `slot`;
  // nullptr for nothing. The row moves with its record.
  virtual QWidget* rowExtra(QWidget* /*row*/, int /*slot*/) { return nullptr; }

  UiFlow load(int generation) override;

  std::vector<StringContent>& records() { return slots_; }
  // The slot the row given for it stands at now; -1 when it is gone.
  int slotOf(const QWidget* row) const;
  // Writes a copy of the slot's record and shows its new counter.
  void slotChanged(int slot);
  // Shows the slot's text and counter as its record holds them.
  void refreshRow(int slot);

 private:
  void rebuildRows();
  QWidget* buildRow(int slot);
  void fieldChanged(QWidget* row, const QString& text);
  // A page that writes when the edit is done counts the bytes as typed.
  void countTyped(QWidget* row, const QString& text);
  LatestWinsWriter& writerOf(int slot);

  std::uint8_t command_;
  SlotWrite writeSlot_;
  std::vector<StringContent> slots_;
  TextSlotList* list_ = nullptr;
  std::map<int, LatestWinsWriter*> writers_;  // per slot, owned by the page
};
