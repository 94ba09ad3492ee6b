#pragma once
// Colours that carry a state the scheme has no role for. The marks of
// unsaved changes (the Save button, a device's card) are yellow in a dark
// theme and orange in a light one, whatever the seed colour.
#include <QColor>

inline QColor unsavedChangesColor(bool dark) { return dark ? QColor(0xFF, 0xEB, 0x3B) : QColor(0xFF, 0x98, 0x00); }
