#pragma once
// The single- and multiple-choice drop-downs of every page. Options are
// ordered (value, label) pairs; the caller's list is never changed.
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/common/multi_select_dropdown_item.hpp"

class OutlinedField;
class QFrame;
class QListWidget;
class QListWidgetItem;

using DropdownOption = std::pair<int, QString>;  // (value, label)

// The labels a single-choice drop-down shows for `options`: each label that
// equals the shown label of an earlier option gets one space appended, so
// that equal labels stay apart (three equal labels show as "A", "A " and
// "A ").
std::vector<QString> dropdownDisplayLabels(const std::vector<DropdownOption>& options);

// A labelled single-choice drop-down that fills the width it is given. The
// selection callback runs for the user's choices only, never with nothing,
// and never for the entry it shows already: picked again, that entry is
// confirmed as it stands, which is no edit.
class DropDownSingleSelection : public QWidget {
 public:
  using OnSelected = std::function<void(int value)>;

  DropDownSingleSelection(const QString& label, std::optional<int> value, OnSelected onSelected,
                          std::vector<DropdownOption> options, QWidget* parent = nullptr);

  // Replaces the options and shows `value` (nothing when it is not listed),
  // without calling the callback.
  void setOptions(std::vector<DropdownOption> options, std::optional<int> value);
  // Shows `value` (nothing when absent or not listed), without a callback.
  void setValue(std::optional<int> value);
  std::optional<int> value() const;
  void setLabel(const QString& label);
  const std::vector<DropdownOption>& options() const { return options_; }

  // "label: chosen label", or "label: Unknown" when nothing is chosen.
  QString description() const;

  QComboBox* comboBox() const { return combo_; }

 private:
  OutlinedField* field_;
  QComboBox* combo_;
  OnSelected onSelected_;
  std::vector<DropdownOption> options_;
  // The value last shown or handed on: the list has moved to the entry
  // picked by the time the pick is reported.
  std::optional<int> shown_;
};

// A labelled multiple-choice drop-down. Its entries tick and untick in a list
// that opens under the field; every change calls the callback with the
// ticked values: those ticked at the start in option order, then the others
// in the order the user ticked them.
class DropdownMultiSelection : public QWidget {
 public:
  using OnChanged = std::function<void(const std::vector<int>& values)>;

  DropdownMultiSelection(const QString& label, std::vector<DropdownOption> options, const std::vector<int>& selected,
                         OnChanged onChanged, QWidget* parent = nullptr);

  const std::vector<MultiSelectDropdownItem>& items() const { return items_; }
  const std::vector<int>& selectedValues() const { return selected_; }
  // The closed field's text: "None", up to three labels joined by ", ", or
  // the number ticked and " selected".
  QString summary() const;
  // "label: " and the ticked entries as (value, label) joined by "+".
  QString description() const;

  // Ticks or unticks the entry of `value`, as the user's click does.
  void toggle(int value);
  void openList();
  // The open list, nullptr while closed.
  QListWidget* list() const;

 private:
  void refresh();

  OutlinedField* field_;
  QComboBox* box_;
  OnChanged onChanged_;
  std::vector<MultiSelectDropdownItem> items_;
  std::vector<int> selected_;
  QPointer<QFrame> popup_;  // cleared by Qt when the popup closes
};
