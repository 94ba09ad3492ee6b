// Assembler::disassemble: instructions and data blocks to script text.
#include <QHash>
#include <algorithm>
#include <vector>

#include "utilitys/scripts/assmbler.hpp"
#include "utilitys/scripts/script_trace.hpp"

namespace {

QString hex4(qint64 value) { return QString::number(value, 16).rightJustified(4, u'0'); }

QString blockLine(qsizetype index, const QByteArray& bytes) {
  QString line = QStringLiteral(".db_") + hex4(index) + QStringLiteral(": ");
  // An empty block is written as empty quotes: an empty list would read as
  // a label and the block, with its length byte, would be lost.
  if (bytes.isEmpty()) return line + QStringLiteral("\"\"");
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (i > 0) line += u' ';
    line += QStringLiteral("0x") + QString::number(quint8(bytes[i]), 16).rightJustified(2, u'0');
  }
  return line;
}

QString labelLine(qint64 address) { return u'.' + jumpLabelName(address) + u':'; }

// Instruction lines with a label line before each instruction that a jump
// targets, and after the last one when a jump targets the end of the code.
QStringList labelledInstructionLines(const QList<Instr>& instrs) {
  QStringList lines;
  QHash<qint64, qsizetype> indexAt;
  std::vector<qint64> targets;
  for (qsizetype i = 0; i < instrs.size(); ++i) {
    lines.append(instrs[i].toString(true));
    indexAt.insert(instrs[i].address, i);
    if (const auto target = instrs[i].getJumpAddr(instrs[i].address)) targets.push_back(*target);
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  const qint64 codeEnd = instrs.isEmpty() ? 0 : instrs.back().address + instrs.back().length();

  qsizetype inserted = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const qint64 target = targets[i];
    const qsizetype index = indexAt.value(target, -1);
    if (scriptTraceEnabled())
      scriptTrace(QStringLiteral("destAddr: %1, line: %2, i: %3").arg(target).arg(index).arg(i));
    if (index >= 0) {
      lines.insert(index + inserted, labelLine(target));
      ++inserted;
    } else if (target == codeEnd && !instrs.isEmpty()) {
      lines.append(labelLine(target));
    }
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
