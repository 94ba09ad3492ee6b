#pragma once
// The key page's option panel: for the selected keys, their index, the key
// mode drop-down, for script bindings the script drop-down, and one editor
// per argument of the mode's argument spec. Every change is written straight
// into the selected keys' bindings (windows onto the page's key records) and
// then reported once to the page, which sends the keys to the device.
//
// The page builds a new panel whenever the selection or the shown layer
// changes; a mode or script change rebuilds the editors below the drop-down.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "pages/key_config/key_option_list_model.hpp"

class DeviceConfiguration;
class QVBoxLayout;

class KeyOptionList : public QWidget {
 public:
  using Keys = std::vector<key_option_list::SelectedKey>;
  using OnChanged = std::function<void(const Keys& keys)>;

  KeyOptionList(DeviceConfiguration& config, Keys keys, QStringList scriptNames, OnChanged onChanged,
                QWidget* parent = nullptr);

  const Keys& keys() const { return keys_; }
  // The editors now shown, drop-downs first (for tests and descriptions).
  QList<QWidget*> editors() const;

 private:
  void rebuild();
  QWidget* buildEditors();
  QWidget* modeDropdown(int shown, bool script);
  QWidget* scriptDropdown(std::optional<ParamParseResult>* spec);
  void modeChosen(int mode);
  void scriptChosen(int index);
  void write(int mode, const std::vector<int>& bytes, int offset);

  DeviceConfiguration& config_;
  Keys keys_;
  QStringList scriptNames_;
  OnChanged onChanged_;
  QVBoxLayout* column_;
  QWidget* editors_ = nullptr;
};
