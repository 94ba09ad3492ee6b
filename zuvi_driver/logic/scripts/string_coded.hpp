#pragma once
// Text codecs of data blocks: GBK encoding for the assembler, and the display
// decoders that show a block's bytes as quoted text which reads back into the
// same bytes. Bytes that are no valid character show as a backslash and two
// upper-case hex digits ("\0A").
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The GBK bytes of the text; a character GBK lacks becomes the codec's
// replacement byte.
QByteArray encodeGbk(QStringView text);

QString decodeGbkWithValidation(QByteArrayView bytes);
QString decodeUtf16leWithValidation(QByteArrayView bytes);

// Appends each byte as "\" and two upper-case hex digits.
void escapeBytes(QString& out, QByteArrayView bytes);
