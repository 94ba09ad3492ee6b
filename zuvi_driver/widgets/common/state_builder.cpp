/*
 * Holds at most one content widget in a layout without margins and folds repeated rebuild requests
 * into one queued call.
 */
#include "widgets/common/state_builder.hpp"

#include <QMetaObject>
#include <QVBoxLayout>

StateBuilderBase::StateBuilderBase(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

void StateBuilderBase::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  // Queued on this widget: dropped with it when it is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before rebuild, so that a request made during the rebuild queues another one.
        rebuildPending_ = false;
        rebuild();
      },
      Qt::QueuedConnection);
}

void StateBuilderBase::setContent(QWidget* content) {
  // A builder may return the widget already shown; going on would delete it.
  if (content == content_) return;
  if (content_) {
    layout_->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = content;
  if (content_) layout_->addWidget(content_);
}
