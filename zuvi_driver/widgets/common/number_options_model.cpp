/*
 * Decides for an edit which text is kept, which number goes to the owner and whether a warning
 * shows. It changes nothing itself: the outcome comes back in an Edit. A custom validator replaces
 * the decimal parsing and the range check, and the warning test then judges whichever number
 * results.
 */
#include "widgets/common/number_options_model.hpp"

NumberOptionsModel::NumberOptionsModel(std::int64_t value, Range range, CustomValidator customValidator,
                                       WarnInput warnInput)
    : value_(value), range_(range), customValidator_(std::move(customValidator)), warnInput_(std::move(warnInput)) {}

QString NumberOptionsModel::initialText() const {
  if (customValidator_) return customValidator_(std::nullopt, std::nullopt).first.text;
  return QString::number(value_);
}

bool NumberOptionsModel::initialWarning() const {
  if (!warnInput_) return false;
  // A plain decimal text reads back as its value, so only a custom validator can make this true.
  return readBack(initialText()) != value_ && warnInput_(value_);
}

// Callers check warnInput_ first, as calling an empty std::function throws. The model's own value
// does not warn.
bool NumberOptionsModel::warns(std::int64_t number) const { return number != value_ && warnInput_(number); }

NumberOptionsModel::Edit NumberOptionsModel::edit(const FieldText& oldText, const FieldText& newText) const {
  if (newText.text == QStringLiteral("-")) return {newText, std::nullopt, std::nullopt};
  if (customValidator_) {
    auto [shown, number] = customValidator_(newText, oldText);
    if (!warnInput_) return {shown, number, std::nullopt};
    if (!number) return {shown, std::nullopt, std::nullopt};
    const bool warning = warns(*number);
    return {shown, warning ? std::nullopt : number, warning};
  }
  const std::optional<std::int64_t> number = parseDecimal(newText.text);
  // With the range (0, 255), typing 6 after 25 gives 256 and the field stays at 25. Empty text is
  // no number and is refused too.
  if (!number || *number < range_.first || *number > range_.second) return {oldText, std::nullopt, std::nullopt};
  if (!warnInput_) return {newText, number, std::nullopt};
  const bool warning = warns(*number);
  // A flagged number stays visible but is not applied.
  return {newText, warning ? std::nullopt : number, warning};
}

std::optional<std::int64_t> NumberOptionsModel::readBack(const QString& text) const {
  if (customValidator_) return customValidator_(FieldText::atEnd(text), FieldText::atEnd(text)).second;
  return parseDecimal(text);
}

bool NumberOptionsModel::standsFor(const QString& text, std::int64_t value) const {
  if (!customValidator_) return parseDecimal(text) == value;
  const auto [shown, number] = customValidator_(FieldText::atEnd(text), FieldText::atEnd(text));
  return shown.text == text && number == value;
}

QString NumberOptionsModel::caption(const QString& label, Range range, bool showLabel, bool showRange) {
  const QString shownRange =
      showRange ? QStringLiteral("(%1, %2)").arg(range.first).arg(range.second) : QString();
  return (showLabel ? label : QString()) + QLatin1Char(' ') + shownRange;
}

std::optional<std::int64_t> NumberOptionsModel::parseDecimal(const QString& text) {
  qsizetype start = 0;
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) start = 1;
  if (start == text.size()) return std::nullopt;
  // toLongLong would accept blanks around the digits; this check does not.
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);  // not ok beyond 64 bits
  if (!ok) return std::nullopt;
  return std::int64_t(number);
}
