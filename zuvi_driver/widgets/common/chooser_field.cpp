#include "widgets/common/chooser_field.hpp"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "themes/themes.hpp"
#include "widgets/common/outlined_field.hpp"

ChooserField::ChooserField(const QString& label, AppIcon icon, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent), icon_(icon), onOpen_(std::move(onOpen)), field_(new QLineEdit),
      // Owned by the field, so that it goes with the field and not before it.
      action_(field_->addAction(QIcon(), QLineEdit::TrailingPosition)) {
  field_->setReadOnly(true);
  // After setReadOnly, which sets a cursor of its own.
  field_->setCursor(Qt::PointingHandCursor);
  field_->installEventFilter(this);
  connect(action_, &QAction::triggered, this, [this] { onOpen_(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new OutlinedField(label, field_));
  setFocusProxy(field_);
  recolorIcon();
}

bool ChooserField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() == Qt::LeftButton && field_->rect().contains(release->position().toPoint())) onOpen_();
  }
  return QWidget::eventFilter(watched, event);
}

void ChooserField::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange) recolorIcon();
  QWidget::changeEvent(event);
}

void ChooserField::recolorIcon() { action_->setIcon(appIcon(icon_, Themes::active().colors.onSurfaceVariant)); }
