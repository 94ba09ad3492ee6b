#pragma once
// The option editor of a key argument with a fixed set of choices: a
// single-choice drop-down, or a multiple-choice one, over (label, value)
// options. Both report a list of values: one value for a single choice.
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class DropDownSingleSelection;
class DropdownMultiSelection;

class CustomOptions : public QWidget {
 public:
  using OnChanged = std::function<void(const std::vector<int>& values)>;

  CustomOptions(const QString& label, std::vector<std::pair<QString, int>> options, std::vector<int> selected,
                bool single, OnChanged onChanged, QWidget* parent = nullptr);

  // The labels of the chosen entries joined by "+".
  QString description() const;

  // The drop-down shown: one of the two is set.
  DropDownSingleSelection* single() const { return single_; }
  DropdownMultiSelection* multiple() const { return multiple_; }

 private:
  std::vector<std::pair<QString, int>> options_;
  DropDownSingleSelection* single_ = nullptr;
  DropdownMultiSelection* multiple_ = nullptr;
};
