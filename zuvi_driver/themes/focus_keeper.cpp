#include "themes/focus_keeper.hpp"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace {

// The nearest widget from `focus` up to `hidden` that has a name: what the
// rebuilt part's replacement is found by.
QWidget* namedAnchor(QWidget* focus, QWidget* hidden) {
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (!w->objectName().isEmpty()) return w;
    if (w == hidden) break;
  }
  return nullptr;
}

// In `anchor` (or `anchor` itself), the first control of `className` that
// takes the focus.
QWidget* controlIn(QWidget* anchor, const QByteArray& className) {
  const auto fits = [&](QWidget* w) {
    return className == w->metaObject()->className() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
           w->isVisible();
  };
  if (fits(anchor)) return anchor;
  for (QWidget* w : anchor->findChildren<QWidget*>())
    if (fits(w)) return w;
  return nullptr;
}

class FocusKeeper final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Hide:
        if (watched->isWidgetType()) park(static_cast<QWidget*>(watched));
        break;
      case QEvent::Show:
        if (pending_ && watched->isWidgetType()) restore(static_cast<QWidget*>(watched));
        break;
      case QEvent::FocusIn:
        // The focus went where someone sent it: nothing to give back.
        if (pending_ && watched != pending_->holder) pending_.reset();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        // The user acts: a replacement that shows later is not the control
        // left a moment ago.
        pending_.reset();
        break;
      default: break;
    }
    return false;
  }

 private:
  struct Pending {
    QPointer<QWidget> holder;  // holds the focus meanwhile
    QString anchorName;        // the named part that held the focus
    QByteArray anchorClass;
    QByteArray controlClass;  // the focused control, in that part
  };

  // The toolkit moves the focus out of a hidden part only after this event:
  // a focus already in a part still shown stays.
  void park(QWidget* hidden) {
    if (hidden->isWindow()) return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != hidden && !hidden->isAncestorOf(focus))) return;
    QWidget* holder = hidden->parentWidget();
    // A part hidden along with what holds it: the toolkit moves nothing.
    if (!holder || !holder->isVisible()) return;
    QWidget* anchor = namedAnchor(focus, hidden);
    Pending pending{holder, {}, {}, focus->metaObject()->className()};
    if (anchor) {
      pending.anchorName = anchor->objectName();
      pending.anchorClass = anchor->metaObject()->className();
    }
    pending_.reset();
    holder->setFocus(Qt::OtherFocusReason);
    if (anchor) pending_ = std::move(pending);
  }

  void restore(QWidget* shown) {
    if (!pending_->holder) {
      pending_.reset();
      return;
    }
    if (shown->objectName() != pending_->anchorName || pending_->anchorClass != shown->metaObject()->className() ||
        !pending_->holder->isAncestorOf(shown))
      return;
    QWidget* control = controlIn(shown, pending_->controlClass);
    pending_.reset();
    if (control) control->setFocus(Qt::OtherFocusReason);
  }

  std::optional<Pending> pending_;
};

}  // namespace

namespace focus_keeper {

void install() {
  // Goes with the application that holds it.
  static QPointer<FocusKeeper> keeper;
  if (keeper) return;
  keeper = new FocusKeeper;
  keeper->setParent(qApp);
  qApp->installEventFilter(keeper);
}

}  // namespace focus_keeper
