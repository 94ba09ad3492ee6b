#pragma once
// The colour tables page: every colour table of the device as a card of
// swatches, labelled in the format chosen at the top right (HEX, RGB, HSV,
// HSL; HEX each time the page opens). A swatch opens the colour dialog, and
// its right-click menu copies its colour to the clipboard as "#RRGGBB" or
// pastes one; while the page has the keyboard focus, Ctrl+C and Ctrl+V do
// the same for the swatch under the pointer. Each change writes the whole
// table that holds the colour and marks the device as having unsaved
// changes.
#include <QMenu>
#include <QPointer>
#include <optional>
#include <vector>

#include "logic/lighting/color_text.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"

class ColorSwatch;
class QLabel;
class QRadioButton;

class ColorTableAssets : public DevicePage {
 public:
  using ColorTable = zuvi::api::zuvi_device::structures::ColorTable;

  explicit ColorTableAssets(DeviceConfiguration& config, QWidget* parent = nullptr);

  const std::vector<ColorTable>& tables() const { return tables_; }
  lighting::ColorFormat colorFormat() const { return format_; }
  // The swatch of entry `entry` of table `table`, or nullptr.
  ColorSwatch* swatch(int table, int entry) const;
  // The entry under the pointer: (table, entry).
  std::optional<std::pair<int, int>> hovered() const { return hovered_; }
  QMenu* menu() const { return menu_; }

 protected:
  UiFlow load(int generation) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Entry {
    int table = 0;
    int entry = 0;
  };

  QWidget* buildContent();
  QWidget* buildFormatCard();
  QWidget* buildTableCard(int table);
  void chooseFormat(lighting::ColorFormat format);
  void openPicker(Entry at);
  void openMenu(Entry at, QPoint globalPos);
  void copyColor(Entry at);
  void pasteColor(Entry at);
  // Writes `color` into the entry and the entry's table to the device.
  void changeColor(Entry at, lighting::RgbColor color);
  UiFlow writeTable(int table);

  std::vector<ColorTable> tables_;
  std::vector<std::vector<ColorSwatch*>> swatches_;
  lighting::ColorFormat format_ = lighting::ColorFormat::hex;
  std::optional<std::pair<int, int>> hovered_;
  QPointer<QMenu> menu_;
  QPointer<QLabel> formatLabel_;
};
