#pragma once
// The program's integer field: a labelled text field with its allowed range
// in the caption that keeps only acceptable typing and applies each
// acceptable entry at once (rules in number_options_model.hpp). A value that
// the warning test flags is shown in the error colour and waits for Enter.
// Enter on the number last applied or set applies nothing: a value the
// field was filled with is no edit; nor is typing that stands for that
// number (a keystroke the field refuses, a digit put back).
//
// The owner hands it each new value with setValue; text that already stands
// for that value stays as typed, other text starts again from the value.
// showValue starts again from the value whatever was typed.
//
// The field is never narrower than the longest value of its range needs,
// sign and suffix included: no digit or sign of a value is out of view. (A
// custom validator, which writes its value's text its own way, is measured
// by the text it writes when the field is made.)
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <utility>

#include "widgets/common/number_options_model.hpp"

class OutlinedField;
class QLabel;
class QLineEdit;

struct NumberOptionsOptions {
  NumberOptionsModel::CustomValidator customValidator;
  NumberOptionsModel::WarnInput warnInput;
  // Told the warning state when the field is built and whenever it changes.
  std::function<void(bool)> onWarn;
  bool showLabel = true;
  bool showRange = true;
  QString suffix;  // shown after the text inside the field, e.g. a unit
  // Typed numbers wait for Enter or for the focus to leave the field, and a
  // number equal to the one last applied is not applied again: for values
  // whose every write costs something (a save, a restart question).
  bool applyWhenDone = false;
  // As wide as its longest value needs and no wider (a field in a row of
  // others), rather than as wide as a field usually is.
  bool compact = false;
};

class NumberOptions : public QWidget {
 public:
  using Options = NumberOptionsOptions;

  NumberOptions(std::int64_t value, QString label, std::function<void(std::int64_t)> onChanged,
                NumberOptionsModel::Range range, Options options = {}, QWidget* parent = nullptr);

  void setValue(std::int64_t value);
  // A new label (the language changed); the range stays in the caption.
  void setLabel(QString label);
  void showValue(std::int64_t value);
  // The value last applied (typed, or confirmed with Enter) or set: what a
  // drag of the owner's starts from. A typed value still waiting for Enter
  // is not yet it.
  std::int64_t value() const { return applied_; }
  NumberOptionsModel::Range range() const { return model_.range(); }
  bool warning() const { return warning_; }
  QString caption() const;
  QLineEdit* lineEdit() const { return edit_; }
  // "<label> <value>", for diagnostics.
  QString toString() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class NumberLine;

  // The texts of both ends of the range, whose longer one the field fits;
  // a custom validator writes the text of the value it stands for.
  QStringList textsOfEnds() const;
  void take(std::int64_t value, bool keepText);
  void rebuild(bool keepText);
  void rememberCursor();
  void edited(const QString& newText);
  void submitted();
  void finishedEditing();
  void apply(std::int64_t number);
  void setWarning(bool warning);
  void restyle();
  void placeSuffix();

  QString label_;
  std::function<void(std::int64_t)> onChanged_;
  Options options_;
  NumberOptionsModel model_;
  OutlinedField* field_;
  QLineEdit* edit_;
  QLabel* suffix_ = nullptr;
  FieldText shown_;       // the text last accepted, and the cursor in it
  std::int64_t applied_;  // the number last applied or set
  bool warning_ = false;
};
