#include "widgets/common/text_input_filter.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>

#include "widgets/common/short_message.hpp"

namespace {

// Long enough to be read while typing on.
constexpr int kRefusedNoteMs = 4000;

class FilterValidator final : public QValidator {
 public:
  FilterValidator(std::vector<TextInputFilter> filters, RefusedNote refusedNote, QLineEdit* field)
      : QValidator(field), filters_(std::move(filters)), refusedNote_(std::move(refusedNote)), field_(field) {}

  State validate(QString& input, int& position) const override {
    const auto kept = applyFilters(filters_, input);
    if (!kept) {
      // Only the user's own edits: the field has the focus while they type.
      if (const QString note = refusedNote_ && field_ && field_->hasFocus() ? refusedNote_() : QString();
          !note.isEmpty())
        showShortMessage(field_->window(), note, kRefusedNoteMs);
      return Invalid;
    }
    if (*kept != input) {
      input = *kept;
      position = std::min(position, int(input.size()));
    }
    return Acceptable;
  }

 private:
  std::vector<TextInputFilter> filters_;
  RefusedNote refusedNote_;
  QPointer<QLineEdit> field_;
};

// Watches the document of a text of several lines: each change the filters
// refuse is taken back at once, before anything else sees the text again.
// The document's own signals are watched, so that a text the program puts
// in with the field's signals blocked is what a refusal goes back to.
class PlainTextFilter final : public QObject {
 public:
  PlainTextFilter(QPlainTextEdit* field, std::vector<TextInputFilter> filters)
      : QObject(field), field_(field), filters_(std::move(filters)), kept_(field->toPlainText()) {
    QTextDocument* document = field->document();
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int) { changedAt_ = position; });
    connect(document, &QTextDocument::contentsChanged, this, &PlainTextFilter::changed);
  }

 private:
  void changed() {
    if (restoring_) return;
    const QString text = field_->toPlainText();
    const std::optional<QString> kept = applyFilters(filters_, text);
    if (kept == text) {
      kept_ = text;
      return;
    }
    if (kept) kept_ = *kept;
    const int at = std::clamp(changedAt_, 0, int(kept_.size()));
    restoring_ = true;
    {
      const QSignalBlocker quiet(field_);
      field_->setPlainText(kept_);
      QTextCursor cursor = field_->textCursor();
      cursor.setPosition(at);
      field_->setTextCursor(cursor);
    }
    restoring_ = false;
  }

  QPlainTextEdit* field_;
  std::vector<TextInputFilter> filters_;
  QString kept_;
  int changedAt_ = 0;
  bool restoring_ = false;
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

void installFilters(QLineEdit* field, std::vector<TextInputFilter> filters, RefusedNote refusedNote) {
  if (filters.empty()) return;
  field->setValidator(new FilterValidator(std::move(filters), std::move(refusedNote), field));
}

void installFilters(QPlainTextEdit* field, std::vector<TextInputFilter> filters) {
  if (filters.empty()) return;
  new PlainTextFilter(field, std::move(filters));
}
