#pragma once
// What every dialog and button of the program shares.
#include <QString>

#include "widgets/common/themed_button.hpp"

class QDialog;
class QVBoxLayout;
class QWidget;

// A dialog over `parent`'s window: modal to that window, in the active
// theme on a raised surface, deleted once closed, and kept within the
// window as it changes size (dialog_window_fit.hpp). Show it with open():
// the answer arrives through its signals, the UI thread never waits.
void prepareDialog(QDialog* dialog, QWidget* parent);

// The dialog's title, its minimum width and its column of content under a
// headline that repeats the title; returns the column to fill.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title, int minimumWidth);

ThemedButton* makeButton(const QString& text, ButtonVariant variant = ButtonVariant::raised, QWidget* parent = nullptr);
