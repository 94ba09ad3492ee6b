#pragma once
// The PC screen area of the device options page: the extent of the
// computer's desktop that a device with an absolute mouse maps its
// positions onto, as how far the desktop reaches left of and above the
// coordinate origin and right of and below it. A heading with a help icon
// and "Auto Fill" (which reads the desktop's bounds), then one number field
// per field the record holds.
#include <QWidget>
#include <functional>
#include <optional>

#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"

class NumberOptions;
class ThemedButton;

class PcScreenRect : public QWidget {
 public:
  using OptionalBytes = zuvi::api::zuvi_device::structures::OptionalBytes;

  // Edits `record` (the page's record: the same bytes) in place and calls
  // `onChanged` after each change, which writes it.
  PcScreenRect(OptionalBytes record, std::function<void()> onChanged, QWidget* parent = nullptr);

 private:
  // Reads the desktop's bounds, stores them and writes the record once.
  UiFlow autoFill();
  void showRecord();

  OptionalBytes record_;
  std::function<void()> onChanged_;
  ThemedButton* autoFill_;
  NumberOptions* left_ = nullptr;
  NumberOptions* top_ = nullptr;
  NumberOptions* right_ = nullptr;
  NumberOptions* bottom_ = nullptr;
};
