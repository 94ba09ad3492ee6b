/*
 * Covers a widget with a translucent layer that swallows mouse, wheel and key events. The
 * constructor sizes the cover to the widget, shows it and takes the focus; from then on an event
 * filter on the widget keeps the sizes equal. setWaitedFor fills in the label and the Cancel
 * button, and paintEvent draws a card behind them only while the label is visible.
 */
#include "widgets/common/busy_cover.hpp"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/common/themed_button.hpp"

namespace {
constexpr int kBusySide = 48;
constexpr double kLayerOpacity = 0.6;
constexpr int kTextWidth = 360;
}  // namespace

BusyCover::BusyCover(QWidget* covered)
    : QWidget(covered),
      sign_(new BusyIndicator(kBusySide)),
      waitedFor_(new QLabel),
      cancelButton_(new ThemedButton(QString(), ButtonVariant::raised)) {
  setObjectName(QStringLiteral("busyCover"));
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(ui::kSpaceM);
  column->addStretch(1);
  column->addWidget(sign_, 0, Qt::AlignHCenter);
  waitedFor_->setObjectName(QStringLiteral("busyCoverWaitedFor"));
  waitedFor_->setTextFormat(Qt::PlainText);
  waitedFor_->setWordWrap(true);
  waitedFor_->setAlignment(Qt::AlignCenter);
  waitedFor_->hide();
  column->addWidget(waitedFor_, 0, Qt::AlignHCenter);
  cancelButton_->setObjectName(QStringLiteral("busyCoverCancel"));
  cancelButton_->hide();
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    // A copy: the cancel may take the cover away.
    if (auto cancel = cancel_) cancel();
  });
  column->addWidget(cancelButton_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  setGeometry(covered->rect());
  covered->installEventFilter(this);
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

void BusyCover::setSignShown(bool shown) { sign_->setVisible(shown); }

// isHidden reports the sign's own setting, so this stays true when the sign is unseen merely
// because the cover or its window is not visible.
bool BusyCover::signShown() const { return !sign_->isHidden(); }

void BusyCover::setWaitedFor(const QString& text, std::function<void()> cancel) {
  waitedFor_->setText(text);
  // Fitted before it is shown, so the label appears at its final width.
  fitText();
  waitedFor_->setVisible(!text.isEmpty());
  cancel_ = std::move(cancel);
  cancelButton_->setText(AppL10n::of().cancel());
  const bool offered = bool(cancel_);
  // Hiding a focused widget makes Qt pass the focus on, so the cover takes it back first.
  if (!offered && cancelButton_->hasFocus()) setFocus(Qt::OtherFocusReason);
  cancelButton_->setVisible(offered);
}

bool BusyCover::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Accepting the override claims the key for the cover, so a window shortcut does not fire; the
    // key press that follows is swallowed here too.
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

bool BusyCover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    fitText();
  }
  // False lets the covered widget handle its own resize as usual.
  return false;
}

// On one line where it fits, else wrapped at words within the cover.
void BusyCover::fitText() {
  const int room = std::max(0, width() - 4 * ui::kSpaceL);
  const int line = textLineWidth(waitedFor_->text(), waitedFor_->fontMetrics());
  // A 500 pixel line with room for 700 gets 360 and wraps; a 200 pixel line keeps 200. The room is
  // kept at zero or above for very narrow covers.
  waitedFor_->setFixedWidth(std::min({line, kTextWidth, room}));
}

// Tab and Backtab stay on the cover and its Cancel: no field beneath takes
// the focus.
bool BusyCover::focusNextPrevChild(bool) {
  if (cancelButton_->isVisible() && !cancelButton_->hasFocus())
    cancelButton_->setFocus(Qt::TabFocusReason);
  else
    setFocus(Qt::TabFocusReason);
  return true;
}

void BusyCover::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QColor layer = colors.surface;
  layer.setAlphaF(kLayerOpacity);
  QPainter painter(this);
  painter.fillRect(rect(), layer);
  if (!waitedFor_->isVisible()) return;
  // What it waits for is read on a card of its own, whatever lies beneath.
  QRect card = waitedFor_->geometry();
  // Hidden parts are left out, so the card reaches only around what shows.
  for (const QWidget* part : {static_cast<const QWidget*>(sign_), static_cast<const QWidget*>(cancelButton_)})
    if (part->isVisible()) card = card.united(part->geometry());
  card.adjust(-ui::kSpaceL, -ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.surfaceContainerHigh);
  painter.drawRoundedRect(card, ui::kRadiusM, ui::kRadiusM);
}
