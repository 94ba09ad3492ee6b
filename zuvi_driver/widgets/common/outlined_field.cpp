#include "widgets/common/outlined_field.hpp"

#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"

namespace {
// The caption's text is 0.8 of the body size.
constexpr int kCaptionPixels = int(ui::kTypeBody * 0.8 + 0.5);

// `label` with the blanks inside brackets made unbreakable: a part in
// brackets (a number field's range) stays on one line.
QString bracketsKeptWhole(QString label) {
  int depth = 0;
  for (QChar& c : label) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')') && depth > 0) --depth;
    if (c == QLatin1Char(' ') && depth > 0) c = QChar::Nbsp;
  }
  return label;
}
}  // namespace

OutlinedField::OutlinedField(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control), caption_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A control that needs more (a text of several lines) keeps its own.
  control_->setMinimumHeight(std::max(control_->minimumHeight(), ui::kControlHeight));
  // The control draws no frame and no fill of its own: the field's outline
  // is its frame.
  if (auto* line = qobject_cast<QLineEdit*>(control_)) {
    line->setFrame(false);
    line->setTextMargins(ui::kSpaceS, 0, ui::kSpaceS, 0);
  } else if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    combo->setFrame(false);
  }
  QPalette palette = control_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  control_->setPalette(palette);
  control_->setAttribute(Qt::WA_Hover);
  control_->installEventFilter(this);
  layout->setContentsMargins(1, 0, 1, 1);
  layout->addWidget(control_);
  caption_->setObjectName(QStringLiteral("fieldCaption"));
  caption_->setTextFormat(Qt::PlainText);
  caption_->setWordWrap(true);
  // Filled with the background it stands on (the window colour it inherits),
  // its text in the quieter placeholder colour.
  caption_->setAutoFillBackground(true);
  caption_->setBackgroundRole(QPalette::Window);
  caption_->setForegroundRole(QPalette::PlaceholderText);
  caption_->setContentsMargins(ui::kSpaceXs, 0, ui::kSpaceXs, 0);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = caption_->font();
  font.setPixelSize(kCaptionPixels);
  caption_->setFont(font);
  caption_->installEventFilter(this);
  setLabel(label);
}

void OutlinedField::setLabel(const QString& label) {
  label_ = label;
  // Blanks at its ends (some translations carry them) would only widen the
  // gap beside the words.
  caption_->setText(bracketsKeptWhole(label.trimmed()));
  // A caption of blanks (a number field that shows neither its label nor
  // its range) would only cut a notch into the outline.
  caption_->setVisible(!label.trimmed().isEmpty());
  placeCaption();
  updateGeometry();
}

QString OutlinedField::label() const { return label_; }

void OutlinedField::setError(bool error) {
  error_ = error;
  update();
}

void OutlinedField::paintEvent(QPaintEvent*) {
  const auto& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor color = colors.outline;
  double width = 1;
  if (!control_->isEnabled()) {
    color = withOpacity(colors.onSurface, 0.12);
  } else if (error_) {
    color = colors.error;
  } else if (control_->hasFocus()) {
    color = colors.primary, width = 2;
  } else if (control_->underMouse()) {
    color = colors.onSurface;
  }
  p.setPen(QPen(color, width));
  p.setBrush(Qt::NoBrush);
  const QRectF frame = QRectF(control_->geometry()).adjusted(-0.5 + width / 2, -0.5 + width / 2, 0.5 - width / 2,
                                                            0.5 - width / 2);
  p.drawRoundedRect(frame, ui::kRadiusS, ui::kRadiusS);
}

bool OutlinedField::eventFilter(QObject* watched, QEvent* event) {
  // The caption measured in the font it draws in.
  if (watched == caption_) {
    if (event->type() == QEvent::FontChange) placeCaption();
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::EnabledChange:
      update();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// The caption takes the width of its line where the field has room for it,
// else the width of the lines it breaks into there. The outline runs
// through the middle of its last line, and the gap in it is the caption's
// width. A field not yet laid out has no width of its own yet: it starts
// with one line.
void OutlinedField::placeCaption() {
  int top = 1;
  if (!caption_->isHidden()) {
    const int room = testAttribute(Qt::WA_Resized) ? std::max(width() - 2 * ui::kSpaceS, 1) : QWIDGETSIZE_MAX;
    const int captionWidth = wrappedLabelWidth(caption_, room);
    const int height = caption_->heightForWidth(captionWidth);
    caption_->setGeometry(ui::kSpaceS, 0, captionWidth, height);
    top = height - caption_->heightForWidth(QWIDGETSIZE_MAX) / 2;
  }
  caption_->raise();
  // Margins equal to the present ones would lay the parent out again.
  const QMargins margins(1, top, 1, 1);
  if (layout()->contentsMargins() != margins) layout()->setContentsMargins(margins);
}

void OutlinedField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCaption();
}

