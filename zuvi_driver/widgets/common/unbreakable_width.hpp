#pragma once
// How narrow a wrapped text can go: the width of its widest piece that no
// line may break (a word, or a CJK character with its punctuation).
#include <QFontMetrics>
#include <QString>

int widestUnbreakable(const QString& text, const QFontMetrics& metrics);
