/*
 * Computes the titles, row count and cell texts of the hex table from plain numbers, without any
 * widget.
 */
#include "pages/script_assets/editor/hex_rows.hpp"

namespace script_editor {

QString hexColumnTitle(int column) {
  if (column == 0) return QStringLiteral("Addr");
  return QStringLiteral("%1").arg(column - 1, 2, 16, QLatin1Char('0')).toUpper();
}

// Rounds up: 17 bytes need two rows, 0 bytes none.
int hexRowCount(qsizetype byteCount) { return int((byteCount + kHexBytesPerRow - 1) / kHexBytesPerRow); }

QString hexCell(const QByteArray& bytes, int row, int column) {
  const qsizetype offset = qsizetype(row) * kHexBytesPerRow;
  if (column == 0) return QStringLiteral("%1").arg(offset, 4, 16, QLatin1Char('0'));
  // Column 0 holds the offset, hence the - 1: row 1, column 3 is byte 18.
  const qsizetype at = offset + column - 1;
  if (at >= bytes.size()) return {};
  return QStringLiteral("%1").arg(quint8(bytes[at]), 2, 16, QLatin1Char('0'));
}

}  // namespace script_editor
