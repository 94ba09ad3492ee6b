#pragma once
// Text as the user sees it: a sequence of characters (extended grapheme
// clusters), so that a base letter with its combining marks, or an emoji
// sequence, counts as one character.
#include <QList>
#include <QString>
#include <QStringView>

// The user-perceived characters of `text`, in order, as views into it.
QList<QStringView> userChars(QStringView text);

// True when `position` (a UTF-16 index of `text`) lies between two
// user-perceived characters, or at either end.
bool isUserCharBoundary(const QString& text, qsizetype position);
