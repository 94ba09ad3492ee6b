#include "widgets/common/text_input_filter.hpp"

#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "widgets/common/short_message.hpp"

namespace {

// Long enough to be read while typing on.
constexpr int kRefusedNoteMs = 4000;

class FilterValidator final : public QValidator {
 public:
  FilterValidator(std::vector<TextInputFilter> filters, RefusedNote refusedNote, QLineEdit* field)
      : QValidator(field), filters_(std::move(filters)), refusedNote_(std::move(refusedNote)), field_(field),
        before_(field->text()) {
    // The text an edit starts from: the field tells its text only once the
    // edit is made. A text the program puts in with the field's signals
    // blocked passes validate all the same.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  State validate(QString& input, int& position) const override {
    const auto taken = takeEdit(filters_, before_, input);
    if (!taken) {
      // Only the user's own edits: the field has the focus while they type.
      if (const QString note = refusedNote_ && field_ && field_->hasFocus() ? refusedNote_() : QString();
          !note.isEmpty())
        showShortMessage(field_->window(), note, kRefusedNoteMs);
      return Invalid;
    }
    if (taken->text != input) {
      input = taken->text;
      position = std::clamp(taken->cursor.value_or(position), 0, int(input.size()));
    }
    before_ = input;
    return Acceptable;
  }

 private:
  std::vector<TextInputFilter> filters_;
  RefusedNote refusedNote_;
  QPointer<QLineEdit> field_;
  mutable QString before_;
};

// Watches the document of a text of several lines: each change the filters
// refuse is taken back at once, before anything else sees the text again.
// The document's own signals are watched, so that a text the program puts
// in with the field's signals blocked is what a refusal goes back to. The
// field gets a document whose changes the filter hears before the field
// does (signals reach their slots in the order of connection), and the
// field is held silent until a refused change has been told to all.
class PlainTextFilter final : public QObject {
 public:
  PlainTextFilter(QPlainTextEdit* field, std::vector<TextInputFilter> filters)
      : QObject(field), field_(field), filters_(std::move(filters)), kept_(field->toPlainText()) {
    QTextDocument* given = field->document();
    auto* document = new QTextDocument(field);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(given->defaultFont());
    document->setDocumentMargin(given->documentMargin());
    document->setPlainText(kept_);
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int) { changedAt_ = position; });
    connect(document, &QTextDocument::contentsChanged, this, &PlainTextFilter::changed);
    field->setDocument(document);
    connect(document, &QTextDocument::contentsChanged, this, &PlainTextFilter::toldEveryone);
  }

 private:
  void changed() {
    if (restoring_) return;
    const QString text = field_->toPlainText();
    const std::optional<TakenEdit> taken = takeEdit(filters_, kept_, text);
    if (taken && taken->text == text) {
      kept_ = text;
      return;
    }
    if (taken) kept_ = taken->text;
    const int at = std::clamp(taken ? taken->cursor.value_or(changedAt_) : changedAt_, 0, int(kept_.size()));
    restoring_ = true;
    {
      const QSignalBlocker quiet(field_);
      field_->setPlainText(kept_);
      QTextCursor cursor = field_->textCursor();
      cursor.setPosition(at);
      field_->setTextCursor(cursor);
    }
    restoring_ = false;
    // The field's listeners hear of the part taken of a change; of a change
    // refused, nothing.
    if (!taken) {
      silenced_ = true;
      wasSilent_ = field_->blockSignals(true);
    }
  }

  void toldEveryone() {
    if (restoring_ || !std::exchange(silenced_, false)) return;
    field_->blockSignals(wasSilent_);
  }

  QPlainTextEdit* field_;
  std::vector<TextInputFilter> filters_;
  QString kept_;
  int changedAt_ = 0;
  bool restoring_ = false;
  // The field held silent while a refused change is told.
  bool silenced_ = false;
  bool wasSilent_ = false;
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

std::optional<TakenEdit> takeEdit(const std::vector<TextInputFilter>& filters, const QString& before,
                                  const QString& edited) {
  const std::optional<QString> kept = applyFilters(filters, edited);
  if (!kept) return std::nullopt;
  if (*kept == edited) return TakenEdit{edited, std::nullopt};
  // The edit put `brought` in place of the middle of `before`, between a head
  // and a tail that stay.
  const qsizetype shorter = std::min(before.size(), edited.size());
  qsizetype head = 0;
  while (head < shorter && before[head] == edited[head]) ++head;
  qsizetype tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == edited[edited.size() - 1 - tail]) ++tail;
  const QString brought = edited.mid(head, edited.size() - head - tail);
  // Only taking away, from a text the filters already cut (one the program
  // put in): what they keep.
  if (brought.isEmpty()) return TakenEdit{*kept, int(std::min(head, kept->size()))};
  // The filters keep a leading part: no more of what the edit brought can
  // fit than they kept of it.
  for (qsizetype fits = std::min(brought.size(), kept->size() - head); fits > 0; --fits) {
    if (brought[fits - 1].isHighSurrogate()) continue;
    const QString part = edited.left(head) + brought.left(fits) + edited.right(tail);
    if (applyFilters(filters, part) == part) return TakenEdit{part, int(head + fits)};
  }
  return std::nullopt;
}

void installFilters(QLineEdit* field, std::vector<TextInputFilter> filters, RefusedNote refusedNote) {
  if (filters.empty()) return;
  field->setValidator(new FilterValidator(std::move(filters), std::move(refusedNote), field));
}

void installFilters(QPlainTextEdit* field, std::vector<TextInputFilter> filters) {
  if (filters.empty()) return;
  new PlainTextFilter(field, std::move(filters));
}
