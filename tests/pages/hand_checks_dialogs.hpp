#pragma once
// The dialogs a page opens, with the window they belong to changing size:
// a dialog stays within its window, nothing of it is cut off without a
// scroll bar to reach it, and a dialog that scrolls uses the room its
// window has (no empty band beside a scroll bar).
#include <QSize>
#include <QStringList>
#include <functional>

class QWidget;

namespace hand_checks {

// Clicks every button `page` shows that is no switch, check box or chip,
// one after the other (`answered` then waits for what the click asked of
// the device). Each dialog of the program that a click opens (the
// desktop's file dialogs aside) is looked at as the window, through
// `resize`, goes to 700 × 800 px, down to 700 × 500 and 700 × 430 and up to
// 700 × 800 and 1200 × 1000; the button is clicked again at 700 × 430 and
// its dialog looked at there and at 700 × 800. Every dialog is closed
// (rejected) and the window given back its size before the next button.
QStringList dialogsFollowTheWindow(QWidget* page, const std::function<void(QSize)>& resize,
                                   const std::function<void()>& answered);

}  // namespace hand_checks
