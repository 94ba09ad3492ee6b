// Assembler::disassemble: instructions and data blocks to script text.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/number_text.hpp"
#include "logic/scripts/script_trace.hpp"

namespace {

QString blockLine(qsizetype index, const QByteArray& bytes) {
  QString line;
  line.reserve(12 + 5 * bytes.size());
  line += QLatin1String(".db_");
  appendNumber(line, index, 16, 4);
  line += QLatin1String(": ");
  // An empty block is written as empty quotes: an empty list would read as
  // a label and the block, with its length byte, would be lost.
  if (bytes.isEmpty()) return line + QLatin1String("\"\"");
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (i > 0) line += u' ';
    line += QLatin1String("0x");
    appendNumber(line, quint8(bytes[i]), 16, 2);
  }
  return line;
}

QString labelLine(qint64 address) {
  QString line = QStringLiteral(".");
  appendJumpLabelName(line, address);
  return line + u':';
}

// Instruction lines with a label line before each instruction that a jump
// targets, and after the last one when a jump targets the end of the code.
// A jump whose target starts no instruction (one into an instruction, or
// beyond the end of the code) keeps its number: a label there could not be
// defined.
QStringList labelledInstructionLines(const QList<Instr>& instrs) {
  QHash<qint64, qsizetype> indexAt;  // address -> first instruction there
  indexAt.reserve(instrs.size());
  std::vector<qint64> targets;
  for (qsizetype i = 0; i < instrs.size(); ++i) {
    indexAt.insert(instrs[i].address, std::min(i, indexAt.value(instrs[i].address, i)));
    if (const auto target = instrs[i].getJumpAddr(instrs[i].address)) targets.push_back(*target);
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  const qint64 codeEnd = instrs.isEmpty() ? 0 : instrs.back().address + instrs.back().length();

  // Label lines by the instruction they stand before (instrs.size(): after
  // the last one).
  std::vector<std::optional<qint64>> labelBefore(std::size_t(instrs.size()) + 1);
  QSet<qint64> labelled;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const qint64 target = targets[i];
    const qsizetype index = indexAt.value(target, -1);
    if (scriptTraceEnabled())
      scriptTrace(QStringLiteral("destAddr: %1, line: %2, i: %3").arg(target).arg(index).arg(i));
    if (index >= 0)
      labelBefore[std::size_t(index)] = target;
    else if (target == codeEnd && !instrs.isEmpty())
      labelBefore.back() = target;
    else
      continue;
    labelled.insert(target);
  }

  QStringList lines;
  lines.reserve(instrs.size() + qsizetype(targets.size()));
  for (qsizetype i = 0; i <= instrs.size(); ++i) {
    if (const auto& label = labelBefore[std::size_t(i)]) lines.append(labelLine(*label));
    if (i == instrs.size()) break;
    const auto target = instrs[i].getJumpAddr(instrs[i].address);
    lines.append(instrs[i].toString(target && labelled.contains(*target)));
  }
  return lines;
}

}  // namespace

QString Assembler::disassemble(const QList<Instr>& instrs, const QList<QByteArray>& dbs,
                               bool generateLabels) {
  QStringList lines;
  for (qsizetype i = 0; i < dbs.size(); ++i) lines.append(blockLine(i, dbs[i]));
  if (generateLabels) {
    lines += labelledInstructionLines(instrs);
  } else {
    for (const Instr& instr : instrs) lines.append(instr.toString());
  }
  return lines.join(u'\n');
}
