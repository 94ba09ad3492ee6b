/*
 * Turns a data block's bytes into script text in one of four notations and steps from one notation
 * to the next. blockLine puts the name in front of what blockForm returns, and blockForm picks the
 * writer by type. The bytes are only read, so changing the notation changes the text alone.
 */
#include "pages/script_assets/editor/block_forms.hpp"

#include "logic/scripts/key_codes.hpp"
#include "logic/scripts/string_coded.hpp"

namespace script_editor {

AssemblyDefineBytesType nextBlockType(AssemblyDefineBytesType type) {
  switch (type) {
    case AssemblyDefineBytesType::hex:
      return AssemblyDefineBytesType::gbk;
    case AssemblyDefineBytesType::gbk:
      return AssemblyDefineBytesType::utf16;
    case AssemblyDefineBytesType::utf16:
      return AssemblyDefineBytesType::hidStr;
    case AssemblyDefineBytesType::hidStr:
      // The last type leaves the switch and reaches the return below, which closes the cycle at
      // hex.
      break;
  }
  return AssemblyDefineBytesType::hex;
}

QString blockTypeLabel(AssemblyDefineBytesType type) {
  switch (type) {
    case AssemblyDefineBytesType::hex:
      return QStringLiteral("HEX");
    case AssemblyDefineBytesType::gbk:
      return QStringLiteral("GBK");
    case AssemblyDefineBytesType::utf16:
      return QStringLiteral("UTF16");
    case AssemblyDefineBytesType::hidStr:
      break;
  }
  return QStringLiteral("HID Key");
}

namespace {

QString hexForm(const QByteArray& bytes) {
  QString text;
  // Five characters a byte: 0x, two digits and a space. The first byte gets no space, so two bytes
  // need 9 of the 10 reserved.
  text.reserve(bytes.size() * 5);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // The cast keeps bytes from 0x80 up positive where char is signed; without it 0xFF would be
    // formatted as -1. No bytes give an empty text.
    if (i > 0) text += u' ';
    text += QStringLiteral("0x") + QStringLiteral("%1").arg(quint8(bytes[i]), 2, 16, QLatin1Char('0')).toUpper();
  }
  return text;
}

// Each byte as the character its key types; a byte no key types, and the
// code of the quote key (whose quote would end the text early), as its raw
// escape.
QString keyCodeForm(const QByteArray& bytes) {
  QString text = QStringLiteral("h\"");
  for (const char byte : bytes) {
    const auto character = KeyCodes::hidKey2Ascii(quint8(byte));
    // The character is tested for presence before it is read, and a quote takes the escape branch
    // even though a key types it.
    if (character && *character != u'"')
      text += *character;
    else
      escapeBytes(text, QByteArrayView(&byte, 1));
  }
  return text + u'"';
}

}  // namespace

QString blockForm(AssemblyDefineBytesType type, const QByteArray& bytes) {
  switch (type) {
    case AssemblyDefineBytesType::hex:
      return hexForm(bytes);
    case AssemblyDefineBytesType::gbk:
      return u'"' + decodeGbkWithValidation(bytes) + u'"';
    case AssemblyDefineBytesType::utf16:
      return QStringLiteral("u\"") + decodeUtf16leWithValidation(bytes) + u'"';
    case AssemblyDefineBytesType::hidStr:
      break;
  }
  // Key codes are written here, after the switch, so each path returns a text.
  return keyCodeForm(bytes);
}

QString blockLine(const QString& name, AssemblyDefineBytesType type, const QByteArray& bytes) {
  return u'.' + name + QStringLiteral(": ") + blockForm(type, bytes);
}

}  // namespace script_editor
