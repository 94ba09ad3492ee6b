// Instr::fromString: one line of script text to an instruction.
#include <QVarLengthArray>

#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/instr.hpp"
#include "logic/scripts/operand_names.hpp"
#include "logic/scripts/registers.hpp"
#include "logic/scripts/script_numbers.hpp"

namespace {

struct Word {
  QStringView text;
  // The value of a key or bit name that stood here; counts as a number.
  std::optional<qint64> named;
};
using Words = QVarLengthArray<Word, 8>;

// The line without its comment (from ";" or "//" on).
QStringView withoutComment(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u';' || (line[i] == u'/' && i + 1 < line.size() && line[i + 1] == u'/'))
      return line.first(i);
  }
  return line;
}

bool isSeparator(QChar c) { return c == u' ' || c == u',' || c.isSpace(); }

// The words of the line: commas are blanks, ";" and "//" start a comment.
// With firstOnly, only the first word.
Words splitWords(QStringView line, bool firstOnly = false) {
  line = withoutComment(line);
  Words words;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= line.size(); ++i) {
    const bool separator = i == line.size() || isSeparator(line[i]);
    if (separator && start >= 0) {
      words.append({line.sliced(start, i - start), std::nullopt});
      if (firstOnly) break;
      start = -1;
    } else if (!separator && start < 0) {
      start = i;
    }
  }
  return words;
}

QString invalidInstruction(QStringView word) {
  return QStringLiteral("Invalid instruction: ") + word.toString();
}

// The names a bit operand accepts, as the message lists them: long tables
// show their first three and last two names.
QString validNames(const HidNameTable& table) {
  const QList<HidName>& entries = table.entries();
  QStringList names;
  if (entries.size() > 5) {
    for (qsizetype i = 0; i < 3; ++i) names.append(entries[i].name);
    names.append(QStringLiteral("..."));
    for (qsizetype i = entries.size() - 2; i < entries.size(); ++i) names.append(entries[i].name);
  } else {
    for (const HidName& entry : entries) names.append(entry.name);
  }
  return u'(' + names.join(QStringLiteral(", ")) + u')';
}

class LineParser {
 public:
  LineParser(bool lenient, const Labels* labels, int pc)
      : lenient_(lenient), labels_(labels), pc_(pc) {}

  Instr::ParseResult parse(QStringView line) {
    Words words = splitWords(line);
    if (words.isEmpty()) return std::optional<Instr>();
    info_ = Instructions::getInstrInfo(words.front().text);
    if (!info_) return zuvi::err(invalidInstruction(words.front().text));
    words.erase(words.begin());

    const OprandNaming naming = oprandNaming(info_->opcode);
    if (naming == OprandNaming::modifierBits || naming == OprandNaming::mouseBits) {
      if (auto error = joinBitNames(words, oprandNameTable(naming))) return zuvi::err(*error);
    }
    if (!lenient_ && words.size() != info_->oprandTypes.size())
      return zuvi::err(QStringLiteral("Invalid oprands count"));
    if (naming == OprandNaming::key || naming == OprandNaming::media)
      resolveLeadingNames(words, oprandNameTable(naming));

    Oprands values;
    const qsizetype count = std::min(words.size(), info_->oprandTypes.size());
    for (qsizetype i = 0; i < count; ++i) {
      auto value = convert(words[i], info_->oprandTypes[i], int(i));
      if (!value) {
        if (lenient_) break;
        return zuvi::err(value.error());
      }
      values.append(*value);
    }
    values.resize(info_->oprandTypes.size(), 0);
    return std::optional<Instr>(Instr(*info_, std::move(values)));
  }

 private:
  // Bit operands may be written as names (and, to read back every text form,
  // numbers after a first name); they become one word with the OR of their
  // bits. A first word that is a number is taken as the operand itself.
  std::optional<QString> joinBitNames(Words& words, const HidNameTable& table) {
    if (!words.isEmpty() && parseOprandNumber(words.front().text)) return std::nullopt;
    qint64 bits = 0;
    for (const Word& word : words) {
      std::optional<qint64> value = table.value(word.text);
      if (!value && &word != &words.front()) value = parseOprandNumber(word.text);
      if (!value) {
        if (lenient_) break;
        return QStringLiteral("Invalid oprand: ") + word.text.toString() +
               QStringLiteral(" use one of ") + validNames(table);
      }
      bits |= *value;
    }
    joinedText_ = QString::number(bits);
    words.clear();
    words.append({joinedText_, bits});
    return std::nullopt;
  }

  // Key and media names count as their numbers, from the first word on for
  // as long as the words are names.
  static void resolveLeadingNames(Words& words, const HidNameTable& table) {
    for (Word& word : words) {
      word.named = table.value(word.text);
      if (!word.named) return;
    }
  }

  zuvi::Result<qint64, QString> convert(const Word& word, OprandType type, int index) const {
    if (type == OprandType::reg) {
      const std::optional<int> id = Registers::idOf(word.text);
      if (!id) return zuvi::err(QStringLiteral("Invalid register: ") + word.text.toString());
      return qint64(*id);
    }
    std::optional<qint64> value = word.named ? word.named : parseOprandNumber(word.text);
    if (!value && labels_) {
      const auto label = labels_->find(word.text);
      if (label != labels_->end()) {
        const int target = label->second.address;
        if (isTargetOprand(index)) {
          if (!BoundaryInstrs::canReach(info_->opcode, pc_, target))
            return zuvi::err(QStringLiteral("This jmp instr can't reach the destination address"));
          value = BoundaryInstrs::absAddr2oprand(info_->opcode, pc_, target);
        } else {
          value = target;
        }
      }
    }
    if (!value) return zuvi::err(QStringLiteral("Invalid oprand: ") + word.text.toString());
    // Jump operands written as numbers are range-checked too: a target that
    // does not fit its operand must not be cut down to other bytes.
    if (!oprandInRange(type, *value))
      return zuvi::err(QStringLiteral("Oprand out of range: ") + word.text.toString());
    return *value;
  }

  bool isTargetOprand(int index) const {
    return BoundaryInstrs::addrOprandIndex(info_->opcode) == index;
  }

  bool lenient_;
  const Labels* labels_;
  int pc_;
  const InstrInfo* info_ = nullptr;
  QString joinedText_;  // the text of the joined bit word
};

}  // namespace

zuvi::Result<const InstrInfo*, QString> Instr::infoOf(QStringView line) {
  const Words words = splitWords(line, true);
  if (words.isEmpty()) return static_cast<const InstrInfo*>(nullptr);
  const InstrInfo* info = Instructions::getInstrInfo(words.front().text);
  if (!info) return zuvi::err(invalidInstruction(words.front().text));
  return info;
}

bool Instr::targetIsNumber(QStringView line) {
  const Words words = splitWords(line);
  if (words.isEmpty()) return false;
  const InstrInfo* info = Instructions::getInstrInfo(words.front().text);
  if (!info) return false;
  // Jumps take no names, so their operand words stand in operand order.
  const auto index = BoundaryInstrs::addrOprandIndex(info->opcode);
  return index && *index + 1 < words.size() && parseOprandNumber(words[*index + 1].text);
}

Instr::ParseResult Instr::fromString(QStringView line, bool allowInvalidOprands,
                                     const Labels* labels, int pc) {
  return LineParser(allowInvalidOprands, labels, pc).parse(line);
}
