#pragma once
// A dialog stays within the window it belongs to while that window changes
// size. Where the window's room (the window less a margin on each side) is
// smaller than the dialog, the dialog is made as small as the room, so that
// its parts that can scroll (a list, the content of a long form) scroll
// rather than reach past the window; once the window has room again the
// dialog grows back, up to the size it asks for and no further. After each
// change of the window it stands centred over it.
//
// prepareDialog applies this to every dialog over a window.
#include <QSize>
#include <functional>

#include "themes/ui_metrics.hpp"

class QDialog;

namespace dialog_window_fit {

// The room left around a dialog inside its window, on each side.
inline constexpr int kWindowMargin = ui::kSpaceL;

// The size a dialog asks for when its window leaves it `room`.
using Asked = std::function<QSize(QSize room)>;

// Makes `dialog` follow its parent's window; a dialog without a parent is
// left as it is. Without `asked` the dialog asks for the size it opened at,
// or the one it took since by itself (its content grew, the user dragged
// its edge). Called again, it only changes what the dialog asks for.
void follow(QDialog* dialog, Asked asked = {});

}  // namespace dialog_window_fit
