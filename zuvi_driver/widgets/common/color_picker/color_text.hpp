#pragma once
// The text form of colours in the colour field: "#" and six hex digits.
#include <QColor>
#include <QString>
#include <optional>

// The colour's 32-bit ARGB value as eight upper-case hex digits, zero-padded
// (opaque red gives FFFF0000).
QString colorToHexString(const QColor& color);

// "#" and the colour's red, green and blue as six upper-case hex digits.
QString colorFieldText(const QColor& color);

// The input filter of the colour field: what may stand in it is an optional
// "#" and at most six hex digits; of an edit only that leading part is kept.
QString filterColorText(const QString& edited);

// The opaque colour a field text means: upper-cased, one leading "#"
// dropped, padded on the right with "0" to six digits ("1a" is 0xFF1A0000).
// Nothing when that is no hex number of at most six digits.
std::optional<QColor> parseColorText(const QString& text);

// The colour switched on (alpha 255) or off (alpha 0), red, green and blue
// kept.
QColor switchedColor(QColor color, bool on);
