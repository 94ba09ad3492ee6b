#pragma once
// The number field of one setting of the edited key (its stroke, trigger or
// release level, or one of the four RT values): the record's micrometres
// shown as millimetres, typed text kept in that form and within the
// setting's range, the pair of the setting kept in order, and a legend
// square in the colour the trigger record draws the setting's state in.
// Values below 0.1 mm of the four levels that warn wait for Enter; the
// page's LowValueWarnings hears of them.
#include <QObject>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "pages/analog_key/analog_key_model.hpp"

class NumberOptions;

// Which fields of the page show a low value waiting for Enter.
class LowValueWarnings : public QObject {
  Q_OBJECT

 public:
  void set(analog_key::TriggerOptionType type, bool warning);
  void clear();
  bool any() const;

 signals:
  void changed(bool any);

 private:
  std::array<bool, analog_key::kTriggerOptionTypes> warnings_{};
};

class TriggerOption : public QWidget {
 public:
  // `changed` runs after the field changed the record; `focused` with every
  // focus change of the field.
  TriggerOption(analog_key::AnalogKeyInfo2 record, analog_key::TriggerOptionType type, LowValueWarnings& warnings,
                std::function<void()> changed, std::function<void(bool)> focused, QWidget* parent = nullptr);

  analog_key::TriggerOptionType type() const { return type_; }
  NumberOptions* numberField() const { return field_; }
  // Shows the record's value again after something else changed it (text
  // being typed for that value stays).
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Each value typed applies to the record as it was before the typing
  // began, so a value passed on the way (the 3 of 3.3) leaves no trace.
  void apply(int um);
  // Enter, or the focus going elsewhere: the field shows the text of the
  // record's value (digits typed below the range give way to its least
  // value), unless a low value waits for Enter.
  void finishTyping();

  analog_key::AnalogKeyInfo2 record_;
  analog_key::TriggerOptionType type_;
  std::function<void()> changed_;
  std::function<void(bool)> focused_;
  NumberOptions* field_ = nullptr;
  // The record as it was before the typing under way.
  std::optional<analog_key::AnalogKeyInfo2> typedOver_;
};
