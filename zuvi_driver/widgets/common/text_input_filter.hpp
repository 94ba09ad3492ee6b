#pragma once
// Input filters of text fields. Each edit the user makes (typing, pasting,
// deleting) passes the field's filters in order: a filter answers the text to
// keep, or nothing to refuse the edit, which leaves the field as it was.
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
// dropped) leaves the text as it was, with the cursor where the edit was.
void installFilters(QPlainTextEdit* field, std::vector<TextInputFilter> filters);
