#pragma once
// Numbers the user types as decimal or, after "0x", hexadecimal: USB ids,
// RF addresses.
#include <QString>
#include <QtGlobal>
#include <optional>

// The empty text is 0; "0x" followed by hex digits (upper or lower case) is
// read as hexadecimal ("0x" alone is 0); anything else must be decimal
// digits. Nothing when the text does not read so or its value exceeds `max`.
std::optional<quint64> parseDecOrHex(const QString& text, quint64 max);

// The same for a 16-bit value (0 to 65535).
std::optional<quint16> tryParseDecOrHexU16(const QString& text);
