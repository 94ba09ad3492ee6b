#pragma once
// The two number forms of script text.
#include <QChar>
#include <QStringView>
#include <optional>

// The value of a hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(QChar c);

// An operand number: optional "+" or "-", then decimal digits or "0x"/"0X"
// and hexadecimal digits. A number too large for 64 bits saturates, so that
// it fails every range check instead of passing for another value.
std::optional<qint64> parseOprandNumber(QStringView word);

// A value of a data block's number list: "0x" and hexadecimal digits, "0b"
// and binary digits, or a decimal integer with an optional sign. Nothing for
// anything else, numbers beyond 64 bits included.
std::optional<qint64> parseDataNumber(QStringView word);
