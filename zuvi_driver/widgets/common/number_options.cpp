#include "widgets/common/number_options.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/outlined_field.hpp"

namespace {

// The blank a line edit keeps on either side of its text (Qt's own, not
// exposed).
constexpr int kLineEditTextMargin = 2;

}  // namespace

// The line of the field: never narrower than its longest value needs, so
// that no digit or sign of a value scrolls out of view once the field loses
// the focus; a compact one is no wider either.
class NumberOptions::NumberLine : public QLineEdit {
 public:
  NumberLine(QStringList longest, bool compact) : longest_(std::move(longest)), compact_(compact) {}

  QSize minimumSizeHint() const override {
    QSize hint = QLineEdit::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), widthOfLongest(hint.height())));
    return hint;
  }
  QSize sizeHint() const override {
    if (compact_) return minimumSizeHint();
    QSize hint = QLineEdit::sizeHint();
    hint.setWidth(std::max(hint.width(), widthOfLongest(hint.height())));
    return hint;
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
  }

 private:
  int widthOfLongest(int height) const {
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& text : longest_) widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins margins = textMargins();
    // The text, the cursor after it and the blanks around it.
    const int text = qCeil(widest) + 1 + 2 * kLineEditTextMargin + margins.left() + margins.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, height), this).width();
  }

  QStringList longest_;
  bool compact_;
};

NumberOptions::NumberOptions(std::int64_t value, QString label, std::function<void(std::int64_t)> onChanged,
                             NumberOptionsModel::Range range, Options options, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label)),
      onChanged_(std::move(onChanged)),
      options_(std::move(options)),
      model_(value, range, options_.customValidator, options_.warnInput),
      edit_(new NumberLine(textsOfEnds(), options_.compact)),
      applied_(value) {
  setObjectName(QStringLiteral("numberOptions"));
  setSizePolicy(options_.compact ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
  edit_->setObjectName(QStringLiteral("numberField"));
  edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  field_ = new OutlinedField(caption(), edit_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field_);
  if (!options_.suffix.isEmpty()) {
    suffix_ = new QLabel(options_.suffix, edit_);
    suffix_->setTextFormat(Qt::PlainText);
    suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit_->installEventFilter(this);
  }
  connect(edit_, &QLineEdit::textEdited, this, &NumberOptions::edited);
  // The line edit tells of an edit's own cursor only after the edit, so
  // these keep the cursor from before it.
  connect(edit_, &QLineEdit::cursorPositionChanged, this, &NumberOptions::rememberCursor);
  connect(edit_, &QLineEdit::selectionChanged, this, &NumberOptions::rememberCursor);
  if (options_.applyWhenDone) {
    connect(edit_, &QLineEdit::editingFinished, this, &NumberOptions::finishedEditing);
  } else {
    connect(edit_, &QLineEdit::returnPressed, this, &NumberOptions::submitted);
  }
  rebuild(/*keepText=*/false);
}

QStringList NumberOptions::textsOfEnds() const {
  const auto [lowest, highest] = model_.range();
  QStringList texts;
  for (const std::int64_t end : {lowest, highest})
    texts << NumberOptionsModel(end, model_.range(), options_.customValidator, options_.warnInput).initialText();
  return texts;
}

void NumberOptions::setLabel(QString label) {
  label_ = std::move(label);
  field_->setLabel(caption());
}

QString NumberOptions::caption() const {
  return NumberOptionsModel::caption(label_, model_.range(), options_.showLabel, options_.showRange);
}

QString NumberOptions::toString() const { return label_ + QLatin1Char(' ') + QString::number(applied_); }

void NumberOptions::setValue(std::int64_t value) {
  // Text that already stands for the value stays as typed, cursor and all.
  take(value, /*keepText=*/model_.standsFor(shown_.text, value));
}

void NumberOptions::showValue(std::int64_t value) { take(value, /*keepText=*/false); }

void NumberOptions::take(std::int64_t value, bool keepText) {
  model_ = NumberOptionsModel(value, model_.range(), options_.customValidator, options_.warnInput);
  applied_ = value;
  rebuild(keepText);
}

void NumberOptions::rebuild(bool keepText) {
  if (!keepText) {
    shown_ = FieldText::atEnd(model_.initialText());
    const QSignalBlocker blocker(edit_);
    edit_->setText(shown_.text);
  }
  warning_ = model_.initialWarning();
  restyle();
  if (options_.onWarn) options_.onWarn(warning_);
}

void NumberOptions::rememberCursor() {
  if (edit_->text() != shown_.text) return;  // an edit under way: the cursor from before it counts
  shown_.cursor = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

void NumberOptions::edited(const QString& newText) {
  const FieldText old = shown_;
  const FieldText typed{newText, edit_->cursorPosition()};
  NumberOptionsModel::Edit result{old, std::nullopt, std::nullopt};
  try {
    result = model_.edit(old, typed);
    if (result.warning) setWarning(*result.warning);
    // A keystroke refused, or an edit back to the number applied, is none.
    if (result.applied && !options_.applyWhenDone && *result.applied != applied_) apply(*result.applied);
  } catch (const std::exception&) {
    result.shown = old;  // a failing conversion or owner keeps what was there
  }
  shown_ = result.shown;
  shown_.cursor = std::clamp(shown_.cursor, 0, int(shown_.text.size()));
  if (shown_ != typed) {
    const QSignalBlocker blocker(edit_);
    edit_->setText(shown_.text);
    edit_->setCursorPosition(shown_.cursor);
  }
}

void NumberOptions::submitted() {
  const std::optional<std::int64_t> number = model_.readBack(edit_->text());
  if (!number) return;
  // Enter on the number already applied or set only confirms it.
  if (*number != applied_) apply(*number);
  setWarning(false);
}

void NumberOptions::finishedEditing() {
  const std::optional<std::int64_t> number = model_.readBack(edit_->text());
  if (!number || *number == applied_) return;
  apply(*number);
  setWarning(false);
}

void NumberOptions::apply(std::int64_t number) {
  applied_ = number;
  if (onChanged_) onChanged_(number);
}

void NumberOptions::setWarning(bool warning) {
  if (warning == warning_) return;
  warning_ = warning;
  restyle();
  if (options_.onWarn) options_.onWarn(warning_);
}

void NumberOptions::restyle() {
  edit_->setProperty("invalid", warning_);
  // The field's outline turns to the error colour and so does the text. Only
  // the roles set here are the edit's own; the others follow the theme.
  field_->setError(warning_);
  QPalette palette;
  palette.setColor(QPalette::Base, Qt::transparent);  // the outline is the frame
  if (warning_) palette.setColor(QPalette::Text, Themes::active().colors.error);
  edit_->setPalette(palette);
  if (suffix_) {
    const auto& colors = Themes::active().colors;
    suffix_->setStyleSheet(
        QStringLiteral("color: %1;").arg((warning_ ? colors.error : colors.onSurfaceVariant).name(QColor::HexArgb)));
    placeSuffix();
  }
}

void NumberOptions::placeSuffix() {
  suffix_->adjustSize();
  const int right = ui::kSpaceM;
  suffix_->move(edit_->width() - suffix_->width() - right, (edit_->height() - suffix_->height()) / 2);
  // The text ends a little before the suffix.
  QMargins margins = edit_->textMargins();
  const int room = right + suffix_->width() + ui::kSpaceXs;
  if (margins.right() == room) return;
  margins.setRight(room);
  edit_->setTextMargins(margins);
  // The longest value needs the suffix's room beside it.
  edit_->updateGeometry();
}

bool NumberOptions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::Resize) placeSuffix();
  return QWidget::eventFilter(watched, event);
}

void NumberOptions::changeEvent(QEvent* event) {
  // A new theme: the error colour may differ.
  if (event->type() == QEvent::PaletteChange) restyle();
  QWidget::changeEvent(event);
}
