#include "widgets/common/number_options_model.hpp"

NumberOptionsModel::NumberOptionsModel(std::int64_t value, Range range, CustomValidator customValidator,
                                       WarnInput warnInput)
    : value_(value), range_(range), customValidator_(std::move(customValidator)), warnInput_(std::move(warnInput)) {}

QString NumberOptionsModel::initialText() const {
  if (customValidator_) return customValidator_(std::nullopt, std::nullopt).first;
  return QString::number(value_);
}

bool NumberOptionsModel::initialWarning() const {
  if (!warnInput_) return false;
  return readBack(initialText()) != value_ && warnInput_(value_);
}

bool NumberOptionsModel::warns(std::int64_t number) const { return number != value_ && warnInput_(number); }

NumberOptionsModel::Edit NumberOptionsModel::edit(const QString& oldText, const QString& newText) const {
  if (newText == QStringLiteral("-")) return {newText, std::nullopt, std::nullopt};
  if (customValidator_) {
    auto [text, number] = customValidator_(newText, oldText);
    if (!warnInput_) return {text, number, std::nullopt};
    if (!number) return {text, std::nullopt, std::nullopt};
    const bool warning = warns(*number);
    return {text, warning ? std::nullopt : number, warning};
  }
  const std::optional<std::int64_t> number = parseDecimal(newText);
  if (!number || *number < range_.first || *number > range_.second) return {oldText, std::nullopt, std::nullopt};
  if (!warnInput_) return {newText, number, std::nullopt};
  const bool warning = warns(*number);
  return {newText, warning ? std::nullopt : number, warning};
}

std::optional<std::int64_t> NumberOptionsModel::readBack(const QString& text) const {
  if (customValidator_) return customValidator_(text, text).second;
  return parseDecimal(text);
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
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);  // not ok beyond 64 bits
  if (!ok) return std::nullopt;
  return std::int64_t(number);
}
