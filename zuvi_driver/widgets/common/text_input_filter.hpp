#pragma once
// Input filters of text fields. Each edit the user makes (typing, pasting,
// deleting) passes the field's filters in order: a filter answers the text to
// keep (the edited text, or a leading part of it), or nothing to refuse the
// edit, which leaves the field as it was.
//
// An edit the filters cut short is taken only as far as the characters it
// brings fit in front of what followed them: a paste keeps its leading
// part that fits, and a keystroke the field cannot take (a character it
// does not hold, one past its room) is refused whole, never taken at the
// cost of what already stood in the field.
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

using TextInputFilter = std::function<std::optional<QString>(const QString& edited)>;

// Refuses every edit for which `accept` does not hold.
TextInputFilter acceptWhen(std::function<bool(const QString&)> accept);
// Keeps the leading part of the edited text that matches `pattern` (matched
// from the start; the rest is dropped).
TextInputFilter keepLeadingMatch(const QRegularExpression& pattern);

// What `filters` make of an edit; nothing when one of them refuses it.
std::optional<QString> applyFilters(const std::vector<TextInputFilter>& filters, const QString& edited);

// What stands in a field once an edit turned `before` into `edited`, and
// where the cursor goes: the edited text as the filters keep it whole (the
// cursor where the edit left it: none given), or the part of the edit that
// fits as said above; nothing when the edit is refused.
struct TakenEdit {
  QString text;
  std::optional<int> cursor;
};
std::optional<TakenEdit> takeEdit(const std::vector<TextInputFilter>& filters, const QString& before,
                                  const QString& edited);

// What a field says when it refuses an edit, in the language of the moment
// (nothing when empty).
using RefusedNote = std::function<QString()>;

// Applies `filters` to every edit of `field` (through a validator that the
// field owns). A field that does not show what it holds (a password) gives
// a `refusedNote`: an edit the user makes there that the filters refuse
// shows it as a short message over the field's window, where a refused
// character would otherwise go unseen.
void installFilters(QLineEdit* field, std::vector<TextInputFilter> filters, RefusedNote refusedNote = {});
// The same for a text of several lines: a refused edit (typed, pasted,
// dropped) leaves the text as it was, with the cursor where the edit was,
// and none of the field's own listeners (textChanged) hears of it.
void installFilters(QPlainTextEdit* field, std::vector<TextInputFilter> filters);
