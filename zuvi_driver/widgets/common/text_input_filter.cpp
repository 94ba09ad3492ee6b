#include "widgets/common/text_input_filter.hpp"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace {

class FilterValidator final : public QValidator {
 public:
  FilterValidator(std::vector<TextInputFilter> filters, QObject* parent)
      : QValidator(parent), filters_(std::move(filters)) {}

  State validate(QString& input, int& position) const override {
    const auto kept = applyFilters(filters_, input);
    if (!kept) return Invalid;
    if (*kept != input) {
      input = *kept;
      position = std::min(position, int(input.size()));
    }
    return Acceptable;
  }

 private:
  std::vector<TextInputFilter> filters_;
};

}  // namespace

TextInputFilter acceptWhen(std::function<bool(const QString&)> accept) {
  return [accept = std::move(accept)](const QString& edited) -> std::optional<QString> {
    if (!accept(edited)) return std::nullopt;
    return edited;
  };
}

TextInputFilter keepLeadingMatch(const QRegularExpression& pattern) {
  return [pattern](const QString& edited) -> std::optional<QString> {
    const auto match =
        pattern.match(edited, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() ? match.captured(0) : QString();
  };
}

std::optional<QString> applyFilters(const std::vector<TextInputFilter>& filters, const QString& edited) {
  std::optional<QString> text = edited;
  for (const auto& filter : filters) {
    text = filter(*text);
    if (!text) return std::nullopt;
  }
  return text;
}

void installFilters(QLineEdit* field, std::vector<TextInputFilter> filters) {
  if (filters.empty()) return;
  field->setValidator(new FilterValidator(std::move(filters), field));
}
