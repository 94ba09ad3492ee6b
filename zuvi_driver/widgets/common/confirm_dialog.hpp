#pragma once
// The yes/no question of the program: a title, a plain-text question and a
// row of Cancel and a confirm button at the right end. It opens over
// `parent`'s window; the UI thread never waits for it.
#include <QString>
#include <functional>

#include "widgets/common/themed_button.hpp"

class QDialog;
class QPushButton;
class QWidget;

struct Confirmation {
  const char* name = nullptr;  // the dialog's object name
  QString title;
  QString text;                // shown as plain text, wrapped
  QString confirmText;         // empty: "Confirm" in the current language
  const char* confirmName = "confirm";
  ButtonVariant confirmVariant = ButtonVariant::text;
};

struct ConfirmButtons {
  QPushButton* cancel = nullptr;
  QPushButton* confirm = nullptr;
};

// Fills `dialog` with the question and prepares it over `parent`'s window;
// Cancel rejects it, the confirm button is the caller's to connect. For
// dialogs that do more than answer.
ConfirmButtons fillConfirmation(QDialog* dialog, QWidget* parent, const Confirmation& question);

// Opens the question. `answer` is called once: true for the confirm button
// (after the dialog has closed), false however else it closes.
QDialog* showConfirmation(QWidget* parent, const Confirmation& question, std::function<void(bool)> answer);

// Asks whether to drop an edit that going on would lose (under "Has Unsaved
// Changes!"): `drop` runs once the user agrees, `keep` (when given) when
// the user keeps it.
QDialog* askToDropEdit(QWidget* parent, const char* name, const QString& text, std::function<void()> drop,
                       std::function<void()> keep = {});

// "Reboot Device Now?" under `title`: Confirm answers true.
QDialog* showRebootQuestion(QWidget* parent, const char* name, const QString& title,
                            std::function<void(bool)> answer);
