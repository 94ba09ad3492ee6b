#pragma once
// The hex view's table: a column of row offsets, then one column per byte of
// a 16-byte row, all in lower-case hexadecimal.
#include <QByteArray>
#include <QString>

namespace script_editor {

inline constexpr int kHexBytesPerRow = 16;
// "Addr", "00" .. "0F".
QString hexColumnTitle(int column);
// One row per 16 bytes begun.
int hexRowCount(qsizetype byteCount);
// Column 0: the row's offset in four digits ("0010"); column c: the byte at
// offset + c - 1 in two digits, empty past the end.
QString hexCell(const QByteArray& bytes, int row, int column);

}  // namespace script_editor
