#include "themes/focus_keeper.hpp"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A widget as a rebuilt part's replacement is found by.
struct Named {
  QString name;
  QByteArray className;
  bool operator==(const Named&) const = default;
};

Named namedOf(const QWidget* widget) { return {widget->objectName(), widget->metaObject()->className()}; }

// One widget on the way from the focused control up to its window, as it
// was when the control took the focus: a part being deleted no longer
// tells its class.
struct Step {
  QPointer<QWidget> widget;
  Named named;
};
using Chain = std::vector<Step>;

Chain chainOf(QWidget* control) {
  Chain chain;
  for (QWidget* w = control; w; w = w->parentWidget()) {
    chain.push_back({w, namedOf(w)});
    if (w->isWindow()) break;
  }
  return chain;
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
        if (!watched->isWidgetType()) break;
        // The focus went where someone sent it: nothing to give back.
        if (pending_ && watched != pending_->holder) pending_.reset();
        focused_ = chainOf(static_cast<QWidget*>(watched));
        break;
      case QEvent::FocusOut:
        // A control deleted while it holds the focus gets this on its way
        // out; which of the parts that held it went too shows once the
        // deletion is over.
        if (!focused_.empty() && watched == focused_.front().widget) {
          lost_ = std::move(focused_);
          focused_.clear();
          QMetaObject::invokeMethod(this, [this] { reclaim(); }, Qt::QueuedConnection);
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        // The user acts: a replacement that shows later is not the control
        // left a moment ago.
        pending_.reset();
        lost_.reset();
        break;
      default: break;
    }
    return false;
  }

 private:
  struct Pending {
    QPointer<QWidget> holder;  // holds the focus meanwhile
    // The named widgets from the control up to the part that went,
    // nearest first.
    std::vector<Named> path;
    QByteArray controlClass;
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
    std::vector<Named> path;
    for (QWidget* w = focus; w != holder; w = w->parentWidget())
      if (!w->objectName().isEmpty()) path.push_back(namedOf(w));
    hold(holder, std::move(path), focus->metaObject()->className());
  }

  // After a focused control was deleted, or only lost the focus.
  void reclaim() {
    if (!lost_) return;
    const Chain chain = std::move(*lost_);
    lost_.reset();
    const auto kept = std::find_if(chain.begin(), chain.end(), [](const Step& step) { return !step.widget.isNull(); });
    // The control is still there (the focus went elsewhere), or its whole
    // window went.
    if (kept == chain.begin() || kept == chain.end()) return;
    QWidget* holder = kept->widget;
    if (!holder->isVisible() || holder->window()->focusWidget()) return;
    std::vector<Named> path;
    for (auto step = chain.begin(); step != kept; ++step)
      if (!step->named.name.isEmpty()) path.push_back(step->named);
    hold(holder, std::move(path), chain.front().named.className);
    if (!pending_) return;
    for (QWidget* shown : holder->findChildren<QWidget*>())
      if (restore(shown)) return;
  }

  // Gives `holder` the focus until the control's replacement shows; a
  // control in no named part has none to wait for.
  void hold(QWidget* holder, std::vector<Named> path, QByteArray controlClass) {
    pending_.reset();
    holder->setFocus(Qt::OtherFocusReason);
    if (!path.empty()) pending_ = Pending{holder, std::move(path), std::move(controlClass)};
  }

  // Whether `shown` took the focus as the replacement of the control.
  bool restore(QWidget* shown) {
    if (!pending_->holder) {
      pending_.reset();
      return false;
    }
    if (!replaces(shown)) return false;
    pending_.reset();
    shown->setFocus(Qt::OtherFocusReason);
    return true;
  }

  // A control of the class that went, taking the focus, whose named
  // widgets up to the holder start as the control's did.
  bool replaces(const QWidget* widget) const {
    const Pending& pending = *pending_;
    if (pending.controlClass != widget->metaObject()->className() || !widget->isVisible() || !widget->isEnabled() ||
        widget->focusPolicy() == Qt::NoFocus || !pending.holder->isAncestorOf(widget))
      return false;
    std::size_t matched = 0;
    for (const QWidget* w = widget; w != pending.holder && matched < pending.path.size(); w = w->parentWidget()) {
      if (w->objectName().isEmpty()) continue;
      if (namedOf(w) != pending.path[matched]) return false;
      ++matched;
    }
    return matched == pending.path.size();
  }

  std::optional<Pending> pending_;
  Chain focused_;               // of the control that holds the focus
  std::optional<Chain> lost_;   // of the control that just lost it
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
