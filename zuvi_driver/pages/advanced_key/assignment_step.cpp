/*
 * Shows how far an assignment step has come, without tracking the selection itself. The
 * constructor starts with one waiting box per key of the kind, and each later showKeys() call
 * replaces all boxes with the labels given. Both that and a resize end in placeParts(), which
 * centres the row and pins Cancel to the right.
 */
#include "pages/advanced_key/assignment_step.hpp"

#include <QHBoxLayout>

#include "pages/advanced_key/kinds.hpp"
#include "pages/advanced_key/label_box.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/themed_button.hpp"

namespace {

constexpr int kStepBox = 100;
constexpr int kStepBoxGap = 20;
constexpr int kCancelTop = 19;
constexpr int kCancelRight = 32;
constexpr int kCancelMinWidth = 90;

}  // namespace

AssignmentStep::AssignmentStep(advanced_key::Kind kind, std::function<void()> onCancel, QWidget* parent)
    : WidgetContainer({}, std::nullopt, kHeight, parent), kind_(kind) {
  setObjectName(QStringLiteral("assignmentStep"));
  const AppL10n l10n = AppL10n::of();
  buildHeader(this, QPoint(25, 17), advanced_key::shortLabel(kind) + QStringLiteral(": ") + advanced_key::title(kind, l10n));
  boxes_ = new QWidget(this);
  boxes_->setObjectName(QStringLiteral("stepKeys"));
  boxRow_ = new QHBoxLayout(boxes_);
  boxRow_->setContentsMargins(0, 0, 0, 0);
  boxRow_->setSpacing(kStepBoxGap);
  // Picking the key confirms the step: Cancel is a quiet way back, not its main action.
  auto* cancel = new ThemedButton(l10n.cancel(), ButtonVariant::text, true);
  cancel->setObjectName(QStringLiteral("stepCancel"));
  cancel->setMinimumWidth(kCancelMinWidth);
  connect(cancel, &QPushButton::clicked, this, [onCancel] { onCancel(); });
  cancel_ = cancel;
  // Reparenting hides a widget; placeParts() shows it again.
  cancel_->setParent(this);
  cancel_->resize(std::max(kCancelMinWidth, cancel_->sizeHint().width()), cancel_->sizeHint().height());
  // Comes last because it ends in placeParts(), which uses both the boxes and Cancel. The list
  // holds as many empty optionals as the kind has keys.
  showKeys(QList<std::optional<QString>>(advanced_key::keysOf(kind)));
}

void AssignmentStep::showKeys(const QList<std::optional<QString>>& labels) {
  emptyLayout(boxRow_);
  const QString waiting = AppL10n::of().assign_key();
  for (const auto& label : labels) {
    // A label that is present but blank still counts as a filled box; only a missing one gets the
    // waiting text, the smaller font and the other object name.
    auto* box = new LabelBox(QSize(kStepBox, kStepBox), label.value_or(waiting),
                             LabelBoxLook{.radius = 10, .fontSize = label ? 24 : 16, .weight = 800, .border = true});
    box->setObjectName(label ? QStringLiteral("stepKey") : QStringLiteral("stepKeyWaiting"));
    boxRow_->addWidget(box);
  }
  const int count = int(labels.size());
  // Two boxes take 2 * 100 + 20 = 220 pixels; the max keeps an empty list from giving a negative
  // gap.
  boxes_->setFixedSize(count * kStepBox + std::max(0, count - 1) * kStepBoxGap, kStepBox);
  placeParts();
}

void AssignmentStep::resizeEvent(QResizeEvent* event) {
  WidgetContainer::resizeEvent(event);
  placeParts();
}

void AssignmentStep::placeParts() {
  boxes_->move((width() - boxes_->width()) / 2, (height() - boxes_->height()) / 2);
  boxes_->show();
  cancel_->move(width() - kCancelRight - cancel_->width(), kCancelTop);
  cancel_->show();
}
