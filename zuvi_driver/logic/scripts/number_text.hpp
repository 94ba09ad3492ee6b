#pragma once
// Numbers appended to script text without temporary strings (the
// disassembler writes several per instruction).
#include <QString>

// The value in the base, at least minDigits digits (zeros in front of the
// magnitude), "-" before negative values.
void appendNumber(QString& out, qint64 value, int base = 10, int minDigits = 1,
                  bool upperCase = false);
