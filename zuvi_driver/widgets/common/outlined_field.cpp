#include "widgets/common/outlined_field.hpp"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
// The caption's text is 0.8 of the body size.
constexpr int kCaptionPixels = int(ui::kTypeBody * 0.8 + 0.5);
}  // namespace

OutlinedField::OutlinedField(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control), caption_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control_);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = caption_->font();
  font.setPixelSize(kCaptionPixels);
  caption_->setFont(font);
  setLabel(label);
  restyleCaption();
}

void OutlinedField::setLabel(const QString& label) {
  caption_->setText(label);
  caption_->setVisible(!label.isEmpty());
  // Room above the outline for the caption's upper half.
  layout()->setContentsMargins(0, label.isEmpty() ? 0 : caption_->sizeHint().height() / 2, 0, 0);
  placeCaption();
}

QString OutlinedField::label() const { return caption_->text(); }

void OutlinedField::restyleCaption() {
  const auto& colors = Themes::active().colors;
  caption_->setStyleSheet(QStringLiteral("background-color: %1; color: %2; padding: 0 4px;")
                              .arg(palette().color(QPalette::Window).name(QColor::HexArgb),
                                   colors.onSurfaceVariant.name(QColor::HexArgb)));
  placeCaption();
}

void OutlinedField::placeCaption() {
  caption_->adjustSize();
  caption_->move(ui::kSpaceS, 0);
  caption_->raise();
}

void OutlinedField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCaption();
}

void OutlinedField::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange) restyleCaption();
  QWidget::changeEvent(event);
}
