/*
 * Stacks a loading screen, a failure screen and, once one is given, a content widget, and shows
 * one of them at a time. The first two are built once in the constructor, while setContent swaps
 * the third. Each show function sets state_ along with the visible widget. All texts are set in
 * refreshTexts, which runs again when L10nScope reports a change.
 */
#include "widgets/page/page_state_view.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/themed_button.hpp"

namespace {

constexpr int kBusySide = 48;

QWidget* centredColumn(std::initializer_list<QWidget*> items) {
  auto* area = new QWidget;
  auto* column = new QVBoxLayout(area);
  // The equal stretches above and below the items keep them in the middle of the height.
  column->addStretch(1);
  // A wrapped text takes the whole width (its lines are centred); held to its
  // own width it would wrap after every word or two.
  for (QWidget* item : items)
    column->addWidget(item, 0, qobject_cast<QLabel*>(item) ? Qt::Alignment() : Qt::AlignHCenter);
  column->addStretch(1);
  column->setSpacing(ui::kSpaceM);
  return area;
}

}  // namespace

PageStateView::PageStateView(std::function<void()> retry, QWidget* parent) : QStackedWidget(parent) {
  loadingText_ = centredText("pageLoadingText");
  loading_ = centredColumn({new BusyIndicator(kBusySide), loadingText_});
  loading_->setObjectName(QStringLiteral("pageLoading"));
  addWidget(loading_);

  failureText_ = centredText("pageFailureText");
  retry_ = new ThemedButton(QString(), ButtonVariant::filled);
  retry_->setObjectName(QStringLiteral("pageRetry"));
  connect(retry_, &QPushButton::clicked, this, [retry = std::move(retry)] {
    if (retry) retry();
  });
  failure_ = centredColumn({failureText_, retry_});
  failure_->setObjectName(QStringLiteral("pageFailure"));
  addWidget(failure_);

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &PageStateView::refreshTexts);
  refreshTexts();
  showLoading();
}

void PageStateView::showLoading() {
  state_ = State::loading;
  setCurrentWidget(loading_);
}

void PageStateView::setContent(QWidget* content) {
  // The content already held must return here: going on would schedule it for deletion and then
  // add it again.
  if (!content || content == content_) return;
  if (content_) {
    removeWidget(content_);
    // Deleted later and not at once, so that a handler of the old content that led here can still
    // finish.
    content_->deleteLater();
  }
  content_ = content;
  addWidget(content_);
}

void PageStateView::showContent(QWidget* content) {
  setContent(content);
  // With no content given now or before, the view stays in its present state.
  if (!content_) return;
  state_ = State::content;
  setCurrentWidget(content_);
}

void PageStateView::showFailure(const QString& message) {
  // Kept for later text refreshes. An empty message is looked up again each time and so follows
  // the language; a given one stays as it was passed.
  failureMessage_ = message;
  refreshTexts();
  state_ = State::failed;
  setCurrentWidget(failure_);
}

void PageStateView::refreshTexts() {
  const AppL10n l10n = AppL10n::of();
  loadingText_->setText(l10n.loading());
  failureText_->setText(failureMessage_.isEmpty() ? l10n.fw_manual_device_comm_failed() : failureMessage_);
  retry_->setText(l10n.retry());
}
