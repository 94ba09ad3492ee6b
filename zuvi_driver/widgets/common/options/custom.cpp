/*
 * Puts a single-choice or a multiple-choice drop-down behind one interface: whichever is built
 * reports a list of values through the same callback. The (text, value) pairs are kept to turn
 * chosen values back into names.
 */
#include "widgets/common/options/custom.hpp"

#include <QStringList>
#include <QVBoxLayout>

#include "widgets/common/dropdowns.hpp"

CustomOptions::CustomOptions(const QString& label, std::vector<std::pair<QString, int>> options,
                             std::vector<int> selected, bool single, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  std::vector<DropdownOption> valueFirst;
  for (const auto& [text, value] : options_) valueFirst.emplace_back(value, text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (single) {
    // Single choice looks only at the first selected value and passes on none when the list is
    // empty.
    const std::optional<int> first = selected.empty() ? std::nullopt : std::optional<int>(selected.front());
    single_ = new DropDownSingleSelection(
        label, first, [onChanged](int value) { onChanged({value}); }, std::move(valueFirst));
    layout->addWidget(single_);
    setFocusProxy(single_);
  } else {
    multiple_ = new DropdownMultiSelection(label, std::move(valueFirst), selected, std::move(onChanged));
    layout->addWidget(multiple_);
    setFocusProxy(multiple_);
  }
}

QString CustomOptions::description() const {
  std::vector<int> chosen;
  if (single_) {
    if (auto value = single_->value()) chosen.push_back(*value);
  } else {
    chosen = multiple_->selectedValues();
  }
  QStringList names;
  // The first option with the value gives the name, and a value without an option is left out.
  // With A = 1 and B = 2, choosing both gives "A+B".
  for (int value : chosen)
    for (const auto& [text, optionValue] : options_)
      if (optionValue == value) {
        names << text;
        break;
      }
  return names.join(QLatin1Char('+'));
}
