/*
 * Binds one number field to one setting of the analog key record. Typed text goes through the
 * validator, which has analog_key::editText() shape it and turn it into micrometres; a value the
 * field reports is written to the record by applyValue(), and the owner hears of it through
 * changed_. refresh() goes the other way and shows the record's value again, for when something
 * else changed the record. Low values are noted per setting in a LowValueWarnings object that the
 * caller passes in.
 */
#include "pages/analog_key/trigger_field.hpp"

#include <QEvent>
#include <QLineEdit>
#include <algorithm>

#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/legend_square.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "themes/themes.hpp"
#include "widgets/common/number_options.hpp"

namespace {

using analog_key::TriggerType;

constexpr int kFieldWidth = 160;
constexpr int kLegendSize = 16;

QString labelOf(TriggerType type, const AppL10n& l10n) {
  switch (type) {
    case TriggerType::stroke: return l10n.stroke();
    case TriggerType::triggerLevel: return l10n.trigger_level();
    case TriggerType::releaseLevel: return l10n.release_level();
    case TriggerType::rapidTriggerTop: return l10n.rt_upperbouind();
    case TriggerType::rapidTriggerArea: return l10n.rt_lowerbound();
    case TriggerType::rapidTriggerLevel: return l10n.rt_trigger();
    case TriggerType::rapidReleaseLevel: return l10n.rt_release();
  }
  return {};
}

// The legend colour of a setting; none for the stroke, transparent for the
// RT bounds.
std::optional<QColor> legendOf(TriggerType type, const ColorScheme& colors) {
  const TriggerColors palette = TriggerColors::of(colors);
  switch (type) {
    case TriggerType::stroke: return std::nullopt;
    case TriggerType::triggerLevel: return palette.triggered;
    case TriggerType::releaseLevel: return palette.released;
    case TriggerType::rapidTriggerLevel: return palette.rtTriggered;
    case TriggerType::rapidReleaseLevel: return palette.rtReleased;
    // The two RT bounds land here and still get a square, just an invisible one.
    default: return QColor(Qt::transparent);
  }
}

const char* objectNameOf(TriggerType type) {
  switch (type) {
    case TriggerType::stroke: return "strokeField";
    case TriggerType::triggerLevel: return "triggerField";
    case TriggerType::releaseLevel: return "releaseField";
    case TriggerType::rapidTriggerTop: return "rtUpperField";
    case TriggerType::rapidTriggerArea: return "rtLowerField";
    case TriggerType::rapidTriggerLevel: return "rtTriggerField";
    case TriggerType::rapidReleaseLevel: return "rtReleaseField";
  }
  return "";
}

}  // namespace

void LowValueWarnings::set(TriggerType type, bool warning) {
  // Listeners hear only of a change in the overall state: when a second setting starts to warn
  // while a first one still does, nothing is emitted.
  const bool before = any();
  warnings_[std::size_t(type)] = warning;
  if (any() != before) emit changed(any());
}

void LowValueWarnings::clear() {
  warnings_.fill(false);
  // Emitted even if nothing was warning, unlike in set().
  emit changed(false);
}

bool LowValueWarnings::any() const { return std::ranges::any_of(warnings_, [](bool w) { return w; }); }

TriggerField::TriggerField(analog_key::AnalogKeyInfo2 record, TriggerType type, LowValueWarnings& warnings,
                           std::function<void()> changed, std::function<void(bool)> focused, QWidget* parent)
    : QWidget(parent), record_(std::move(record)), type_(type), changed_(std::move(changed)),
      focused_(std::move(focused)) {
  setObjectName(QString::fromLatin1(objectNameOf(type)));
  NumberOptions::Options options;
  options.suffix = QStringLiteral("mm");
  options.showRange = false;
  options.customValidator = [this](std::optional<QString> newText, std::optional<QString> oldText)
      -> std::pair<QString, std::optional<std::int64_t>> {
    // Without both texts there is no edit to judge, so the field gets the record's own value.
    if (!newText || !oldText) {
      const int shown = analog_key::shownValue(type_, record_);
      return {analog_key::millimetres(shown), shown};
    }
    // field_ is not assigned until NumberOptions is built; should the validator run before that,
    // the end of the text stands in for the cursor.
    const int newCursor = field_ ? field_->lineEdit()->cursorPosition() : int(newText->size());
    // Worked back from the change in length: going from "1.2" to "1.25" with the cursor now at 4
    // gives 4 − 1 = 3, and deleting the 5 again gives 3 + 1 = 4.
    const int oldCursor = std::max(0, newCursor - int(newText->size() - oldText->size()));
    const auto edit = analog_key::editText(*newText, *oldText, oldCursor, newCursor, analog_key::rangeOf(type_, record_));
    return {edit.text, edit.um};
  };
  if (analog_key::warnsLow(type)) {
    options.warnInput = [](std::int64_t um) { return um < analog_key::kLowLevelUm; };
    // Holds a reference, so the warnings object must outlive the field.
    options.onWarn = [&warnings, type](bool warning) { warnings.set(type, warning); };
  }
  field_ = new NumberOptions(
      analog_key::shownValue(type, record_), labelOf(type, AppL10n::of()),
      [this](std::int64_t um) {
        analog_key::applyValue(type_, record_, int(um));
        if (changed_) changed_();
      },
      {0, 65535}, std::move(options), this);
  field_->setFixedWidth(kFieldWidth);
  field_->lineEdit()->installEventFilter(this);
  setFixedSize(kFieldWidth, field_->sizeHint().height());
  if (legendOf(type, Themes::active().colors)) {
    // The dereference relies on legendOf() returning a colour or none by the type alone, whatever
    // the scheme. The square's left edge is at 160 − 44 − 16 = 100.
    auto* square = new LegendSquare(
        kLegendSize, [type](const ColorScheme& colors) { return *legendOf(type, colors); }, this);
    // Inside the field, left of its unit.
    square->move(kFieldWidth - 44 - kLegendSize, 17);
  }
}

void TriggerField::refresh() { field_->setValue(analog_key::shownValue(type_, record_)); }

bool TriggerField::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes are only reported here; the event itself goes on to the base class's filter.
  if (watched == field_->lineEdit() && focused_) {
    if (event->type() == QEvent::FocusIn) focused_(true);
    if (event->type() == QEvent::FocusOut) focused_(false);
  }
  return QWidget::eventFilter(watched, event);
}
