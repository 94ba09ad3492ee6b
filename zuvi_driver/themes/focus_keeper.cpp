#include "themes/focus_keeper.hpp"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QStackedLayout>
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

// The nearest named widget above `widget`, else its window: where its
// namesakes are counted.
const QWidget* namedAbove(const QWidget* widget) {
  const QWidget* above = widget->parentWidget();
  while (above && !above->isWindow() && above->objectName().isEmpty()) above = above->parentWidget();
  return above;
}

void addLaidOut(const QLayout* layout, const QWidget* parent, std::vector<const QWidget*>& into) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (const QWidget* w = item->widget(); w && w->parentWidget() == parent) into.push_back(w);
    else if (const QLayout* inner = item->layout()) addLaidOut(inner, parent, into);
  }
}

// The children of `parent` in the order they are laid out (a row moved in
// a list stands at its new place there, not where it was made), then those
// in no layout.
std::vector<const QWidget*> childrenInOrder(const QWidget* parent) {
  std::vector<const QWidget*> ordered;
  if (const QLayout* layout = parent->layout()) addLaidOut(layout, parent, ordered);
  const QSet<const QWidget*> laidOut(ordered.begin(), ordered.end());
  for (const QObject* child : parent->children())
    if (auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow() && !laidOut.contains(w))
      ordered.push_back(w);
  return ordered;
}

// Hidden by its owner, not only waiting to be shown (a widget just added
// to a shown part shows a moment later).
bool hiddenOnPurpose(const QWidget* widget) {
  return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Where `widget` stands among its namesakes: the widgets of its class and
// name under the same nearest named widget, in the order they are laid
// out, leaving out those hidden on purpose. In a list of rows alike, the
// row's number, also while a list built anew shows row by row.
int placeOf(const QWidget* widget) {
  const QWidget* within = namedAbove(widget);
  if (!within) return 0;
  const Named named = namedOf(widget);
  int place = 0;
  // Whether `widget` was reached under `parent`; a named child has its
  // namesakes of its own below it.
  const auto reached = [&](const auto& self, const QWidget* parent) -> bool {
    for (const QWidget* child : childrenInOrder(parent)) {
      if (child == widget) return true;
      if (hiddenOnPurpose(child)) continue;
      if (namedOf(child) == named) ++place;
      if (child->objectName().isEmpty() && self(self, child)) return true;
    }
    return false;
  };
  reached(reached, within);
  return place;
}

// One widget on the way from the focused control up to its window, as it
// was when the control took the focus: a part being deleted no longer
// tells its class, nor where it stood.
struct Step {
  QPointer<QWidget> widget;
  Named named;
  int place = 0;  // of the control and of named widgets
};
using Chain = std::vector<Step>;

Chain chainOf(QWidget* control) {
  Chain chain;
  for (QWidget* w = control; w; w = w->parentWidget()) {
    const bool counted = !w->isWindow() && (w == control || !w->objectName().isEmpty());
    chain.push_back({w, namedOf(w), counted ? placeOf(w) : 0});
    if (w->isWindow()) break;
  }
  return chain;
}

// The control and the named widgets above it, as the replacement must have
// them.
struct Level {
  Named named;
  int place;
};

// The levels of the steps from `control` up to `holder` (not included).
std::vector<Level> levelsUpTo(Chain::const_iterator control, Chain::const_iterator holder) {
  std::vector<Level> levels;
  for (auto step = control; step != holder; ++step)
    if (step == control || !step->named.name.isEmpty()) levels.push_back({step->named, step->place});
  return levels;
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
        if (pending_ && watched != pending_->holder && !handedOnByStack(static_cast<QWidget*>(watched)))
          pending_.reset();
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
    // The control and the named widgets above it up to the part that
    // went, nearest first.
    std::vector<Level> levels;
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
    // Where the control stood is known from when it took the focus: the
    // parts hidden before this one no longer count.
    const Chain chain = !focused_.empty() && focused_.front().widget == focus ? focused_ : chainOf(focus);
    const auto held =
        std::find_if(chain.begin(), chain.end(), [holder](const Step& step) { return step.widget == holder; });
    hold(holder, levelsUpTo(chain.begin(), held));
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
    hold(holder, levelsUpTo(chain.begin(), kept));
    if (!pending_) return;
    for (QWidget* shown : holder->findChildren<QWidget*>())
      if (restore(shown)) return;
  }

  // Gives `holder` the focus until the control's replacement shows; a
  // control in no named part has none to wait for.
  void hold(QWidget* holder, std::vector<Level> levels) {
    pending_.reset();
    holder->setFocus(Qt::OtherFocusReason);
    if (std::any_of(levels.begin(), levels.end(), [](const Level& level) { return !level.named.name.isEmpty(); }))
      pending_ = Pending{holder, std::move(levels)};
  }

  // Whether a stack that holds the control's replacement gave `widget` the
  // focus: a stack that shows another page in place of the one that held
  // the focus hands it to that page, as the toolkit moves it along the tab
  // chain.
  bool handedOnByStack(const QWidget* widget) const {
    auto* stack = qobject_cast<QStackedLayout*>(pending_->holder ? pending_->holder->layout() : nullptr);
    const QWidget* page = stack ? stack->currentWidget() : nullptr;
    return page && (page == widget || page->isAncestorOf(widget));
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

  // A control of the class and name that went, taking the focus, whose
  // named widgets up to the holder start as the control's did, each
  // standing where its forerunner stood among its namesakes (the same row
  // of a list of like rows).
  bool replaces(const QWidget* widget) const {
    const std::vector<Level>& levels = pending_->levels;
    if (levels.front().named.className != widget->metaObject()->className() || !widget->isVisible() ||
        !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus || !pending_->holder->isAncestorOf(widget))
      return false;
    std::vector<const QWidget*> matched;
    for (const QWidget* w = widget; w != pending_->holder && matched.size() < levels.size(); w = w->parentWidget()) {
      if (w != widget && w->objectName().isEmpty()) continue;
      if (namedOf(w) != levels[matched.size()].named) return false;
      matched.push_back(w);
    }
    if (matched.size() != levels.size()) return false;
    for (std::size_t level = 0; level < levels.size(); ++level)
      if (placeOf(matched[level]) != levels[level].place) return false;
    return true;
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
