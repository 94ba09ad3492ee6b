#pragma once
// What every dialog and button of the program shares.
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// A dialog over `parent`'s window: modal to that window, themed like it (a
// dialog is a window of its own and takes no palette from its parent without
// Qt::WA_WindowPropagation), deleted once closed. Show it with open(): the
// answer arrives through its signals, the UI thread never waits.
void prepareDialog(QDialog* dialog, QWidget* parent);

// Button variants of the theme's style sheet.
enum class ButtonVariant { raised, filled, text, danger };
QPushButton* makeButton(const QString& text, ButtonVariant variant = ButtonVariant::raised, QWidget* parent = nullptr);
