#pragma once
// The layout audit: looks at a whole window as a person would and lists what
// a person would call broken, where a test can see it.
//   - a control lying over a drawn key, or over another control;
//   - a text that shows only in part (cut with an ellipsis, clipped by its
//     widget or by a widget that holds it, such as a field its caption, or
//     a drawn key's label cut) where the layout could give it room;
//   - a label that breaks its text into lines although one line fits in
//     the room it could have (its own width and the empty room beside it,
//     or the whole row where only push buttons stand beside it);
//   - a field whose outline leaves a gap of another width than its caption
//     as drawn;
//   - a control cut off by its container outside any scrolling area;
//   - at the narrowest width pages support, a horizontal scroll bar or a
//     window that cannot be made that narrow;
//   - a side menu that scrolls although its entries fit, or hides an entry
//     behind its scroll.
// Each finding names the widget (class, object name, text) and where it is
// in the window.
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace layout_audit {

// Every page works from a window this wide.
inline constexpr int kNarrowestWidth = 700;

struct Finding {
  QString problem;
  QString widget;  // class, object name and text
  QRect rect;      // in the window's coordinates
};

// What `window` shows now that a person would call broken. It may also be
// a panel that covers the window (the narrow frame's drawer): then only what
// the panel holds is looked at, in the panel's coordinates.
std::vector<Finding> audit(QWidget* window);

// One line: the problem, the widget and its rectangle.
QString describe(const Finding& finding);

}  // namespace layout_audit
