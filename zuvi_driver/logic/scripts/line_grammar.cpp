// The line grammar of script text around instructions: comments, labels and
// data blocks.
#include "logic/scripts/assembler.hpp"
#include "logic/scripts/key_codes.hpp"
#include "logic/scripts/script_numbers.hpp"
#include "logic/scripts/script_trace.hpp"
#include "logic/scripts/string_coded.hpp"

namespace {

// The ranges are spelled out to admit ASCII letters only; QChar::isLetter would also accept
// letters of other scripts.
bool isNameStart(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool isNameChar(QChar c) { return isNameStart(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }

// prefixLength includes the opening quote, so it is where the content starts.
struct QuotedForm {
  AssemblyDefineBytesType type;
  qsizetype prefixLength;
};

// `"…"`, `u"…"` or `h"…"`, its closing quote after the opening one.
std::optional<QuotedForm> quotedForm(QStringView rest) {
  if (!rest.endsWith(u'"')) return std::nullopt;
  // The size test stops one quote from serving as both opening and closing: u" alone has size 2
  // and is refused, while u"" has size 3 and is valid empty data.
  if (rest.startsWith(u"u\"") && rest.size() >= 3)
    return QuotedForm{AssemblyDefineBytesType::utf16, 2};
  if (rest.startsWith(u"h\"") && rest.size() >= 3)
    return QuotedForm{AssemblyDefineBytesType::hidStr, 2};
  if (rest.startsWith(u'"') && rest.size() >= 2) return QuotedForm{AssemblyDefineBytesType::gbk, 1};
  return std::nullopt;
}

// Converts the characters of quoted data by its type; GBK text is encoded a
// run at a time between escapes.
class QuotedBytes {
 public:
  explicit QuotedBytes(AssemblyDefineBytesType type) : type_(type) {}

  bool addCharacter(QChar c) {
    switch (type_) {
      case AssemblyDefineBytesType::gbk:
        // Held back until a raw byte or the end, so that a character made of two UTF-16 units
        // reaches the encoder whole.
        pendingGbk_ += c;
        return true;
      case AssemblyDefineBytesType::utf16:
        // Low byte first: U+4E2D is stored as 2D 4E.
        bytes_ += char(c.unicode() & 0xFF);
        bytes_ += char(c.unicode() >> 8);
        return true;
      case AssemblyDefineBytesType::hidStr:
        if (const auto usage = KeyCodes::ascii2HidKey(c)) {
          bytes_ += char(*usage);
          return true;
        }
        return false;
      case AssemblyDefineBytesType::hex:
        break;
    }
    return false;
  }

  // Pending text has to be encoded before the raw byte is added, or the byte would land ahead of
  // characters written before it.
  void addRawByte(int byte) {
    flushGbk();
    bytes_ += char(byte);
  }

  QByteArray finish() {
    flushGbk();
    return bytes_;
  }

 private:
  void flushGbk() {
    if (pendingGbk_.isEmpty()) return;
    bytes_ += encodeGbk(pendingGbk_);
    pendingGbk_.clear();
  }

  AssemblyDefineBytesType type_;
  QByteArray bytes_;
  QString pendingGbk_;
};

// The bytes of quoted content; nothing when an escape is not "\\" or two hex
// digits, or a character has no byte form in the type.
std::optional<QByteArray> readQuoted(QStringView content, AssemblyDefineBytesType type) {
  QuotedBytes bytes(type);
  for (qsizetype i = 0; i < content.size();) {
    if (content[i] != u'\\') {
      if (!bytes.addCharacter(content[i])) return std::nullopt;
      i += 1;
    } else if (i + 1 < content.size() && content[i + 1] == u'\\') {
      // An escaped backslash is an ordinary character and is converted by type, so in UTF-16 data
      // it takes two bytes.
      if (!bytes.addCharacter(u'\\')) return std::nullopt;
      i += 2;
    } else {
      // Both digits must be inside the content: a backslash followed by a single last character
      // fails here instead of reading past the end.
      if (i + 2 >= content.size()) return std::nullopt;
      const int high = hexDigitValue(content[i + 1]);
      const int low = hexDigitValue(content[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // The escape \4F gives 4 * 16 + 15 = 79. It adds exactly one byte whatever the type, even in
      // UTF-16 data.
      bytes.addRawByte(high * 16 + low);
      i += 3;
    }
  }
  return bytes.finish();
}

// A list of numbers split at runs of blanks; each keeps its low eight bits.
std::optional<QByteArray> readNumberList(QStringView rest) {
  QByteArray bytes;
  for (qsizetype i = 0; i < rest.size();) {
    const qsizetype start = i;
    while (i < rest.size() && !rest[i].isSpace()) ++i;
    if (i > start) {
      const auto value = parseDataNumber(rest.sliced(start, i - start));
      if (!value) return std::nullopt;
      // A value of 300 (0x12C) is stored as 2C.
      bytes += char(*value & 0xFF);
    }
    while (i < rest.size() && rest[i].isSpace()) ++i;
  }
  return bytes;
}

// Quotes are ignored here, so a hit inside quoted text merely sends the line through the full
// scan, which does track them.
bool holdsTabOrComment(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'\t' || line[i] == u';') return true;
    if (line[i] == u'/' && i + 1 < line.size() && line[i + 1] == u'/') return true;
  }
  return false;
}

}  // namespace

QString Assembler::_preprocessLine(const QString& line) {
  // Such a line comes back as it is, trailing blanks included; only lines that go through the scan
  // are trimmed at the end.
  if (!holdsTabOrComment(line)) return line;
  QString out;
  out.reserve(line.size());
  bool escape = false;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    // The character after a backslash is copied unexamined, so an escaped quote does not toggle
    // the quoted state and an escaped backslash does not escape what follows it.
    if (escape) {
      escape = false;
    } else if (c == u'\\') {
      escape = true;
    } else if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == u'\t') {
        out += u' ';
        continue;
      }
      // Reached only outside quotes, so "a;b" keeps its semicolon. A single slash is ordinary
      // text.
      if (c == u';' || (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/')) break;
    }
    out += c;
  }
  while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
  return out;
}

// Accepts a dot, a name and a colon directly after it. With nothing behind the colon the result is
// a label without bytes, otherwise a data block: ".tab: 1 2" gives the name tab and the bytes 01
// 02. Malformed data gives nothing, just like a line of another kind, so the caller cannot tell
// the two apart from the result.
std::optional<Assembler::LabelOrDb> Assembler::_parseLabelOrDb(int lineIndex, QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i >= text.size() || text[i] != u'.') return std::nullopt;
  const qsizetype nameStart = ++i;
  if (i >= text.size() || !isNameStart(text[i])) return std::nullopt;
  while (i < text.size() && isNameChar(text[i])) ++i;
  if (i >= text.size() || text[i] != u':') return std::nullopt;
  const QString name = text.sliced(nameStart, i - nameStart).toString();
  const QStringView rest = text.sliced(i + 1).trimmed();
  if (rest.isEmpty()) return LabelOrDb{name, std::nullopt};

  std::optional<QByteArray> bytes;
  AssemblyDefineBytesType type = AssemblyDefineBytesType::hex;
  if (const auto form = quotedForm(rest)) {
    type = form->type;
    // Cuts off the prefix and the closing quote: u"ab" has size 5, and 5 - 2 - 1 leaves the two
    // characters of ab.
    const QStringView content =
        rest.sliced(form->prefixLength, rest.size() - form->prefixLength - 1);
    if (scriptTraceEnabled()) scriptTrace(QStringLiteral("str: ") + content.toString());
    bytes = readQuoted(content, type);
  } else {
    bytes = readNumberList(rest);
  }
  if (!bytes) return std::nullopt;
  return LabelOrDb{name, AssemblyDefineBytes{lineIndex, name, type, *bytes}};
}
