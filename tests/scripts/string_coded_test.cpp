/*
 * Checks how raw bytes are shown as GBK or UTF-16 text, with a backslash and two hex digits for
 * what cannot stand as itself, and how text is encoded to GBK. Tables hold the single cases; the
 * last test sends random bytes through both displays and the assembler and expects them back.
 */
#include "logic/scripts/string_coded.hpp"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "logic/scripts/assembler.hpp"
#include "script_test_support.hpp"

namespace {

TEST(StringCoded, GbkDisplay) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  // 0x30 is escaped while 0x31 stands as 1. 0x7F stands alone after a backslash byte but is
  // escaped after 0x81, a lead byte it cannot complete.
  const QList<Case> cases = {
      {bytesOf({0x41, 0x20, 0x30}), "A\\20\\30"},
      {bytesOf({0xC4, 0xE3}), QString::fromUtf8("你")},
      {bytesOf({0x80}), "\\80"},
      {bytesOf({0xC4}), "\\C4"},
      {bytesOf({0xFF, 0x31}), "\\FF1"},
      {bytesOf({0xC4, 0x20}), "\\C4\\20"},
      {bytesOf({0x81, 0x7F}), "\\81\\7F"},
      {bytesOf({0x5C, 0x7F}), "\\5C\x7F"},
      {bytesOf({0xC4, 0xE3, 0xBA, 0xC3, 0x21}), QString::fromUtf8("你好\\21")},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeGbkWithValidation(c.bytes), c.text);
}

TEST(StringCoded, Utf16Display) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  // Units are little-endian, so 42 41 is U+4142. A surrogate without its partner is escaped byte
  // by byte, and so is an odd last byte.
  const QList<Case> cases = {
      {bytesOf({0x41, 0x00}), "A"},
      {bytesOf({0x00, 0xDC}), "\\00\\DC"},
      {bytesOf({0x00, 0xD8, 0x41, 0x00}), "\\00\\D8\\41\\00"},
      {bytesOf({0x41, 0x00, 0x42}), "A\\42"},
      {bytesOf({0x3D, 0xD8, 0x00, 0xDE}), QString::fromUtf8("😀")},
      {bytesOf({0x3D, 0xD8, 0x00}), "\\3D\\D8\\00"},
      {bytesOf({0x42, 0x41}), QString(QChar(0x4142))},
      {bytesOf({0x0A, 0x00, 0x22, 0x00, 0x5C, 0x00}), "\\0A\\00\\22\\00\\5C\\00"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf16leWithValidation(c.bytes), c.text);
}

TEST(StringCoded, GbkEncoding) {
  EXPECT_EQ(encodeGbk(u"AB"), bytesOf({0x41, 0x42}));
  EXPECT_EQ(encodeGbk(QString::fromUtf8("你好")), bytesOf({0xC4, 0xE3, 0xBA, 0xC3}));
  EXPECT_EQ(encodeGbk(QString::fromUtf8("😀")).size(), 1);  // the codec's replacement
  QString escaped;
  escapeBytes(escaped, bytesOf({0x00, 0xAB, 0x5C}));
  EXPECT_EQ(escaped, QStringLiteral("\\00\\AB\\5C"));
}

// Shown between the quotes of a data line, any bytes read back as themselves.
TEST(StringCoded, DisplayedBlocksAssembleBackIntoTheirBytes) {
  QRandomGenerator random(99);
  for (int round = 0; round < 500; ++round) {
    QByteArray bytes(qsizetype(random.bounded(40)), '\0');
    for (char& byte : bytes) byte = char(random.bounded(256));
    // Adds a valid GBK pair, then backslash, quote and line feed, which would break the data line
    // unescaped. The random length before them puts them at even and odd offsets.
    if (round % 3 == 0) bytes += bytesOf({0xC4, 0xE3, 0x5C, 0x00, 0x22, 0x00, 0x0A, 0x00});
    const QString gbk = ".b: \"" + decodeGbkWithValidation(bytes) + "\" ; shown as GBK";
    const QString utf16 = ".b: u\"" + decodeUtf16leWithValidation(bytes) + "\" // as UTF-16";
    for (const QString& line : {gbk, utf16}) {
      const AssembleResult result = Assembler::assemble({line}, 1024);
      ASSERT_EQ(result.dbs.size(), 1) << line.toStdString();
      EXPECT_EQ(result.dbs.front().bytes, bytes) << line.toStdString();
    }
  }
}

}  // namespace
