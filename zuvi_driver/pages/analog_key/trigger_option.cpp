/*
 * Ties one number field to one setting of the analog key record and treats a spell of typing as a
 * single edit. apply() clones the record before the first value and puts the affected fields back
 * from that clone before each further one, so half-typed values leave no trace in them. The spell
 * ends with Enter, with the focus leaving or with refresh(). On the first two, finishTyping() also
 * brings the text in line with the record, unless the field is warning.
 */
#include "pages/analog_key/trigger_option.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/legend_square.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "themes/themes.hpp"
#include "widgets/common/number_options.hpp"

namespace {

using analog_key::TriggerOptionType;

constexpr int kFieldWidth = 160;
constexpr int kLegendSize = 16;

QString labelOf(TriggerOptionType type, const AppL10n& l10n) {
  switch (type) {
    case TriggerOptionType::stroke: return l10n.stroke();
    case TriggerOptionType::triggerLevel: return l10n.trigger_level();
    case TriggerOptionType::releaseLevel: return l10n.release_level();
    case TriggerOptionType::rapidTriggerTop: return l10n.rt_upperbouind();
    case TriggerOptionType::rapidTriggerArea: return l10n.rt_lowerbound();
    case TriggerOptionType::rapidTriggerLevel: return l10n.rt_trigger();
    case TriggerOptionType::rapidReleaseLevel: return l10n.rt_release();
  }
  return {};
}

// The legend colour of a setting; none for the stroke, transparent for the
// RT bounds.
std::optional<QColor> legendOf(TriggerOptionType type, const ColorScheme& colors) {
  const TriggerColors palette = TriggerColors::of(colors);
  switch (type) {
    case TriggerOptionType::stroke: return std::nullopt;
    case TriggerOptionType::triggerLevel: return palette.triggered;
    case TriggerOptionType::releaseLevel: return palette.released;
    case TriggerOptionType::rapidTriggerLevel: return palette.rtTriggered;
    case TriggerOptionType::rapidReleaseLevel: return palette.rtReleased;
    // Only the RT bounds get here; they have a square like the other levels, but it paints nothing
    // visible.
    default: return QColor(Qt::transparent);
  }
}

const char* objectNameOf(TriggerOptionType type) {
  switch (type) {
    case TriggerOptionType::stroke: return "strokeField";
    case TriggerOptionType::triggerLevel: return "triggerField";
    case TriggerOptionType::releaseLevel: return "releaseField";
    case TriggerOptionType::rapidTriggerTop: return "rtUpperField";
    case TriggerOptionType::rapidTriggerArea: return "rtLowerField";
    case TriggerOptionType::rapidTriggerLevel: return "rtTriggerField";
    case TriggerOptionType::rapidReleaseLevel: return "rtReleaseField";
  }
  return "";
}

}  // namespace

void LowValueWarnings::set(TriggerOptionType type, bool warning) {
  const bool before = any();
  // The enum value is the index, so the array needs a slot for each setting.
  warnings_[std::size_t(type)] = warning;
  if (any() != before) emit changed(any());
}

void LowValueWarnings::clear() {
  warnings_.fill(false);
  // Sent without comparing, so listeners get a false even when no warning was set.
  emit changed(false);
}

bool LowValueWarnings::any() const {
  return std::ranges::any_of(warnings_, [](bool w) { return w; });
}

TriggerOption::TriggerOption(analog_key::AnalogKeyInfo2 record, TriggerOptionType type, LowValueWarnings& warnings,
                             std::function<void()> changed, std::function<void(bool)> focused, QWidget* parent)
    : QWidget(parent),
      record_(std::move(record)),
      type_(type),
      changed_(std::move(changed)),
      focused_(std::move(focused)) {
  setObjectName(QString::fromLatin1(objectNameOf(type)));
  NumberOptions::Options options;
  options.suffix = QStringLiteral("mm");
  options.showRange = false;
  options.customValidator = [this](std::optional<FieldText> typed,
                                   std::optional<FieldText> old) -> std::pair<FieldText, std::optional<std::int64_t>> {
    // With no edit to judge, the field shows the record's value with the cursor at the end.
    if (!typed || !old) {
      const int shown = analog_key::shownValue(type_, record_);
      return {FieldText::atEnd(analog_key::millimetres(shown)), shown};
    }
    // The range is read from the record at each edit, so limits that depend on other fields are up
    // to date.
    const auto edit = analog_key::editText(*typed, *old, analog_key::rangeOf(type_, record_));
    return {edit.shown, edit.um};
  };
  if (analog_key::warnsLow(type)) {
    options.warnInput = [](std::int64_t um) { return um < analog_key::kLowLevelUm; };
    // Captured by reference: the warnings object has to live longer than the field.
    options.onWarn = [&warnings, type](bool warning) { warnings.set(type, warning); };
  }
  field_ = new NumberOptions(
      analog_key::shownValue(type, record_), labelOf(type, AppL10n::of()), [this](std::int64_t um) { apply(int(um)); },
      {0, 65535}, std::move(options), this);
  field_->setFixedWidth(kFieldWidth);
  field_->lineEdit()->installEventFilter(this);
  // After the field's own Enter, which applies a value waiting for it.
  connect(field_->lineEdit(), &QLineEdit::returnPressed, this, &TriggerOption::finishTyping);
  setFixedSize(kFieldWidth, field_->sizeHint().height());
  if (legendOf(type, Themes::active().colors)) {
    // legendOf() is asked again at each paint; since the type alone decides whether it has a
    // colour, the check above also covers this dereference.
    auto* square = new LegendSquare(
        kLegendSize, [type](const ColorScheme& colors) { return *legendOf(type, colors); }, this);
    // Inside the field, left of its unit.
    square->move(kFieldWidth - 44 - kLegendSize, 17);
  }
}

void TriggerOption::refresh() {
  // The clone would be out of date once the record was changed from elsewhere; the next value
  // typed takes a fresh one.
  typedOver_.reset();
  field_->setValue(analog_key::shownValue(type_, record_));
}

void TriggerOption::apply(int um) {
  // Taken at the first value only, because the later ones of the same typing must start from the
  // same record.
  if (!typedOver_) typedOver_ = record_.deep_clone();
  // Typing 1.25 may apply 1, 1.2 and 1.25 in turn. If applying 1 also moved another level, that
  // level is put back here before 1.2 is applied, so only the effect of the last value stays. This
  // has to come before applyValue(), or it would undo the new value.
  analog_key::copyFields(*typedOver_, record_, analog_key::changedBy(type_));
  analog_key::applyValue(type_, record_, um);
  if (changed_) changed_();
}

void TriggerOption::finishTyping() {
  typedOver_.reset();
  // While the field warns, its text is left as it was typed.
  if (field_->warning()) return;
  const int value = analog_key::shownValue(type_, record_);
  // Compared as text, so an unfinished spelling of the same value is rewritten too, while a text
  // that already matches is left alone.
  if (field_->lineEdit()->text() != analog_key::millimetres(value)) field_->showValue(value);
}

bool TriggerOption::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool in = event->type() == QEvent::FocusIn;
    // Reported for every focus change, also the passing ones that the check below leaves out.
    if (focused_) focused_(in);
    // A menu or another window taking the focus for a while ends no typing.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (!in && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) finishTyping();
  }
  return QWidget::eventFilter(watched, event);
}
