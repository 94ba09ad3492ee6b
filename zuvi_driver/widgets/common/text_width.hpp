#pragma once
// How wide a text is drawn. A label, and a painter given a rectangle, lay
// a line out to the ends of its glyphs: where the last glyph reaches past
// its advance (a Vietnamese mark over the last letter, an overhanging
// stroke) the line needs a pixel or two more than the sum of the advances,
// and breaks, or is clipped, in exactly that sum. Measure with these.
#include <QFontMetrics>
#include <QString>

class QLabel;

// The width `text` takes on one line where it is drawn (its widest line,
// where it holds line breaks).
int textLineWidth(const QString& text, const QFontMetrics& metrics);

// How narrow a wrapped text can go: the width of its widest piece that no
// line may break (a word, or a CJK character with its punctuation).
int widestUnbreakable(const QString& text, const QFontMetrics& metrics);

// The width a word-wrapped `label` takes where it may be `room` wide: its
// text on one line where that fits, else the widest of the lines it breaks
// into there (never more than `room`).
int wrappedLabelWidth(const QLabel* label, int room);
