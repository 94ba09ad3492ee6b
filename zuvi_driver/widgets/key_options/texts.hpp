#pragma once
// The editor of a text argument: a drop-down of the device's texts, each as
// its number, ": " and the text. The texts read are kept in the open
// device's context, so that the next editor shows at once.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "services/ui_thread/ui_thread.hpp"

class DeviceConfiguration;
class DeviceReadArea;
class DropDownSingleSelection;

class TextsOptions : public QWidget {
 public:
  // `value`: the text index now stored; `onChanged` hears one element, the
  // chosen text's index. Reads the texts from the device unless `config`
  // holds them.
  TextsOptions(const QString& label, int value, DeviceConfiguration& config,
               std::function<void(const std::vector<int>&)> onChanged, QWidget* parent = nullptr);

  // The drop-down, with the texts once they are known; the area tells what
  // shows.
  DropDownSingleSelection* dropdown() const { return dropdown_; }
  const DeviceReadArea* area() const { return area_; }

 private:
  UiFlow readTexts();
  void showTexts(const QStringList& texts);

  int value_;
  DeviceConfiguration& config_;
  DropDownSingleSelection* dropdown_;
  DeviceReadArea* area_;
};
