// Assembler::assemble: script text to instructions, line addresses, data
// blocks, jump pairs and messages.
#include "logic/scripts/assembler.hpp"

#include <functional>
#include <queue>
#include <tuple>
#include <vector>

#include "logic/scripts/script_buffer.hpp"
#include "logic/scripts/script_trace.hpp"

namespace {

enum class LineKind { skipped, instruction, label, data };

const QString kJumpIntoInstruction =
    QStringLiteral("Jump to an invalid address(middle of an instruction)");
const QString kJumpOutOfRange = QStringLiteral("Jump to an invalid address(out of range)");

struct LineInfo {
  LineKind kind = LineKind::skipped;
  QString text;  // preprocessed
  // Size of an instruction line (its mnemonic's); nothing when it has no
  // known mnemonic.
  std::optional<int> length;
};

bool isCommentLine(QStringView line) {
  const QStringView text = line.trimmed();
  return text.isEmpty() || text.startsWith(u';') || text.startsWith(u"//");
}

class AssemblyRun {
 public:
  AssemblyRun(const QStringList& lines, int bufferLength)
      : lines_(lines), bufferLength_(bufferLength), info_(std::size_t(lines.size())) {}

  AssembleResult run() {
    result_.lineIndex2AsmAddr.reserve(lines_.size());
    result_.instrs.reserve(lines_.size());
    passOne();
    passTwo();
    return std::move(result_);
  }

 private:
  // (target, line of the jump, target written as a number)
  using PendingJump = std::tuple<qint64, int, bool>;

  void addMessage(int line, const QString& message) {
    result_.messages.append({line, lines_[line], message, EditorOverlayMessageLevel::error});
  }

  // Addresses: instruction sizes, labels, data blocks.
  void passOne() {
    int counter = 0;
    int blockBytes = 0;  // taken below the count byte so far
    for (int i = 0; i < int(lines_.size()); ++i) {
      LineInfo& line = info_[std::size_t(i)];
      if (isCommentLine(lines_[i])) continue;
      line.text = Assembler::_preprocessLine(lines_[i]);
      if (line.text.isEmpty()) continue;
      const auto labelOrDb = Assembler::_parseLabelOrDb(i, line.text);
      if (!labelOrDb) {
        line.kind = LineKind::instruction;
        // Sizing needs the mnemonic only; operands are read in pass 2.
        const auto info = Instr::infoOf(line.text);
        if (info && *info) {
          line.length = (*info)->length;
          counter += *line.length;
        } else if (!info && scriptTraceEnabled()) {
          scriptTrace(info.error());
        }
        continue;
      }
      const auto& [name, block] = *labelOrDb;
      line.kind = block ? LineKind::data : LineKind::label;
      if (labels_.contains(name)) {
        addMessage(i, QStringLiteral("Label .") + name + QStringLiteral(" already defined"));
        continue;
      }
      int address = counter;
      if (block) {
        if (block->bytes.size() > ScriptBuffer::kMaxBlockSize)
          addMessage(i, ScriptBuffer::blockTooLongMessage(block->bytes.size()));
        if (result_.dbs.size() >= ScriptBuffer::kMaxBlockCount)
          addMessage(i, ScriptBuffer::tooManyBlocksMessage());
        address = ScriptBuffer::blockAddress(bufferLength_, blockBytes, int(block->bytes.size()));
        blockBytes += int(block->bytes.size()) + 1;
        result_.dbs.append(*block);
        if (scriptTraceEnabled())
          scriptTrace(QStringLiteral("db %1: address %2, line %3").arg(name).arg(address).arg(i));
      }
      labels_.emplace(name, LabelAddress{address, i});
      if (!firstLabelLineAt_.contains(address)) firstLabelLineAt_.insert(address, i);
    }
  }

  // Instructions at their addresses, and their jumps.
  void passTwo() {
    int counter = 0;
    for (int i = 0; i < int(lines_.size()); ++i) {
      result_.lineIndex2AsmAddr.append(counter);
      lineAt(counter) = i;
      const LineInfo& line = info_[std::size_t(i)];
      if (line.kind == LineKind::skipped) continue;
      if (line.kind != LineKind::instruction) {
        checkForwardJump(counter, i);
        continue;
      }
      auto parsed = Instr::fromString(line.text, false, &labels_, counter);
      if (parsed && !*parsed) continue;  // nothing but separators
      if (!parsed) {
        addMessage(i, parsed.error());
        checkForwardJump(counter, i);
        counter += line.length.value_or(0);
        continue;
      }
      Instr instr = std::move(**parsed);
      instr.address = i;
      checkForwardJump(counter, i);
      const std::optional<qint64> target = instr.getJumpAddr(counter);
      if (target) addJump(*target, counter, i, Instr::targetIsNumber(line.text));
      counter += instr.length();
      result_.instrs.append(std::move(instr));
    }
    finishForwardJumps(counter);
  }

  int& lineAt(int address) {
    if (std::size_t(address) >= addressToLine_.size())
      addressToLine_.resize(std::size_t(address) * 2 + 64, -1);
    return addressToLine_[std::size_t(address)];
  }

  // A target written as a number is taken as written: where no line starts
  // it gets no arrow and no message (a slot read from a device may jump
  // anywhere, and must save back as it was).
  void addJump(qint64 target, int counter, int line, bool numeric) {
    if (target > counter) {
      pendingJumps_.push({target, line, numeric});
      return;
    }
    const int lineAtTarget = target < 0 ? -1 : lineAt(int(target));
    if (lineAtTarget < 0) {
      if (!numeric) addMessage(line, kJumpIntoInstruction);
      return;
    }
    result_.jumps.append({line, firstLabelLineAt_.value(int(target), lineAtTarget)});
  }

  // Resolves the pending forward jumps whose target the counter has reached.
  void checkForwardJump(int address, int line) {
    while (!pendingJumps_.empty() && std::get<0>(pendingJumps_.top()) <= address) {
      const auto [target, jumpLine, numeric] = pendingJumps_.top();
      pendingJumps_.pop();
      if (target == address)
        result_.jumps.append({jumpLine, line});
      else if (!numeric)
        addMessage(jumpLine, kJumpIntoInstruction);
    }
  }

  // A jump to the end of the code reaches the END that the script buffer
  // always puts there; anything further lies outside the script.
  void finishForwardJumps(int endAddress) {
    const int lastLine = int(lines_.size()) - 1;
    while (!pendingJumps_.empty()) {
      const auto [target, jumpLine, numeric] = pendingJumps_.top();
      pendingJumps_.pop();
      if (target == endAddress) {
        if (lastLine >= 0 && result_.lineIndex2AsmAddr[lastLine] == endAddress)
          result_.jumps.append({jumpLine, lastLine});
      } else if (!numeric) {
        addMessage(jumpLine, kJumpOutOfRange);
      }
    }
  }

  const QStringList& lines_;
  int bufferLength_;
  std::vector<LineInfo> info_;
  AssembleResult result_;
  Labels labels_;
  QHash<int, int> firstLabelLineAt_;  // address -> line of its first label
  // Address -> the last line that starts there, -1 for none.
  std::vector<int> addressToLine_;
  std::priority_queue<PendingJump, std::vector<PendingJump>, std::greater<>> pendingJumps_;
};

}  // namespace

AssembleResult Assembler::assemble(const QStringList& lines, int scriptBufferLength) {
  return AssemblyRun(lines, scriptBufferLength).run();
}
