#include "pages/script_assets/editor/save_action.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/scripts/script_buffer.hpp"
#include "pages/script_assets/script_context.hpp"
#include "services/log/log.hpp"
#include "widgets/common/short_message.hpp"

namespace {

// Long enough to read why a save wrote nothing.
constexpr int kSaveMessageMs = 5000;

}  // namespace

SaveAction::SaveAction(int slot, int bufferLength, ScriptContext& context, WriteImage writeImage,
                       QWidget* messageParent)
    : slot_(slot),
      bufferLength_(bufferLength),
      context_(context),
      writeImage_(std::move(writeImage)),
      messageParent_(messageParent) {}

void SaveAction::accept(script_editor::AcceptedAssembly assembly, bool inSlot) {
  accepted_ = std::move(assembly);
  if (inSlot) written_ = accepted_;
}

SaveAction::Outcome SaveAction::invoke() {
  // Nothing to write until an assembly is accepted: a slot's text as it
  // opens always assembles (the disassembler's text reads back).
  if (!accepted_) return Outcome::nothingAccepted;
  const auto image = ScriptBuffer::layout(accepted_->instrs, accepted_->dbs, bufferLength_);
  if (!image) {
    logWarning(QStringLiteral("Script %1 not saved: %2").arg(slot_).arg(image.error()));
    showShortMessage(messageParent_, AppL10n::of().script_not_saved(image.error()), kSaveMessageMs);
    return Outcome::notWritten;
  }
  context_.hexes.set(*image);
  writeImage_(slot_, *image);
  written_ = accepted_;
  return Outcome::written;
}
