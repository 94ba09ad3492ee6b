#pragma once
// A text cut with an ellipsis to the width a widget paints it in. The widget
// remembers whether the last text it cut this way shows only in part, so a
// look at the whole window can tell such texts from whole ones.
#include <QFontMetrics>
#include <QString>

class QWidget;

// `text` as `owner` paints it in `width` pixels under `metrics`.
QString elidedText(QWidget* owner, const QFontMetrics& metrics, const QString& text, int width);

// Tells that `owner` now paints its text whole some other way (on several
// lines, say), as elidedText tells of a text that needed no cut.
void paintsWholeText(QWidget* owner);

// Whether `widget` has painted a text with elidedText.
bool paintsElidedText(const QWidget* widget);

// Whether the text `widget` last cut with elidedText shows only in part;
// false for a widget that never did.
bool showsCutText(const QWidget* widget);
