#include "logic/scripts/string_coded.hpp"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace {

constexpr auto kGbk = "GBK";

bool isGbkLead(quint8 byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isGbkTrail(quint8 byte) { return byte >= 0x40 && byte <= 0xFE; }
// Single bytes shown as themselves. The backslash is escaped too, because in
// a data line it starts an escape.
bool isShownGbkByte(quint8 byte) { return byte >= 0x31 && byte <= 0x7F && byte != '\\'; }

// UTF-16 units shown escaped although they are characters: the quote and the
// backslash would change how the data line reads, and line breaks would
// split it.
bool isEscapedUnit(char16_t unit) {
  return unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x2028 || unit == 0x2029;
}

// The character a two-byte GBK sequence stands for, when it is one and
// encodes back into the same two bytes.
std::optional<QChar> decodeGbkPair(QStringDecoder& decoder, QStringEncoder& encoder,
                                   QByteArrayView pair) {
  decoder.resetState();
  const QString decoded = decoder.decode(pair);
  if (decoder.hasError() || decoded.size() != 1 || decoded.front() == QChar::ReplacementCharacter)
    return std::nullopt;
  encoder.resetState();
  const QByteArray again = encoder.encode(decoded);
  if (encoder.hasError() || QByteArrayView(again) != pair) return std::nullopt;
  return decoded.front();
}

}  // namespace

QByteArray encodeGbk(QStringView text) {
  QStringEncoder encoder(kGbk);
  return encoder.encode(text);
}

void escapeBytes(QString& out, QByteArrayView bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const quint8 byte = quint8(c);
    out += u'\\';
    out += QLatin1Char(kHex[byte >> 4]);
    out += QLatin1Char(kHex[byte & 0x0F]);
  }
}

QString decodeGbkWithValidation(QByteArrayView bytes) {
  QStringDecoder decoder(kGbk);
  QStringEncoder encoder(kGbk);
  QString out;
  for (qsizetype i = 0; i < bytes.size();) {
    const quint8 byte = quint8(bytes[i]);
    if (isShownGbkByte(byte)) {
      out += QLatin1Char(char(byte));
      i += 1;
    } else if (isGbkLead(byte) && i + 1 < bytes.size()) {
      const QByteArrayView pair = bytes.sliced(i, 2);
      const auto character =
          isGbkTrail(quint8(bytes[i + 1])) ? decodeGbkPair(decoder, encoder, pair) : std::nullopt;
      if (character)
        out += *character;
      else
        escapeBytes(out, pair);
      i += 2;
    } else {
      escapeBytes(out, bytes.sliced(i, 1));
      i += 1;
    }
  }
  return out;
}

QString decodeUtf16leWithValidation(QByteArrayView bytes) {
  auto unitAt = [&](qsizetype i) {
    return char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
  };
  QString out;
  qsizetype i = 0;
  while (i + 1 < bytes.size()) {
    const char16_t unit = unitAt(i);
    if (QChar::isLowSurrogate(unit)) {
      escapeBytes(out, bytes.sliced(i, 2));
      i += 2;
    } else if (QChar::isHighSurrogate(unit)) {
      if (bytes.size() - i < 4) {
        // A high surrogate without room for its pair ends the text.
        escapeBytes(out, bytes.sliced(i));
        return out;
      }
      const char16_t next = unitAt(i + 2);
      if (QChar::isLowSurrogate(next)) {
        out += QChar(unit);
        out += QChar(next);
      } else {
        escapeBytes(out, bytes.sliced(i, 4));
      }
      i += 4;
    } else if (isEscapedUnit(unit)) {
      escapeBytes(out, bytes.sliced(i, 2));
      i += 2;
    } else {
      out += QChar(unit);
      i += 2;
    }
  }
  if (i < bytes.size()) escapeBytes(out, bytes.sliced(i));
  return out;
}
