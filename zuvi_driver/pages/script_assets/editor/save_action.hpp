#pragma once
// The writer of one slot's script. It keeps the editor's last assembly
// without messages and, when invoked, lays it out as the slot's image,
// shows the image in the hex view and hands it to the page, which writes it
// into the slot. It knows whether the slot holds that assembly: the one the
// slot opened with, then each one written. A script that does not fit the
// slot is not written, and the user is told why.
#include <QByteArray>
#include <functional>
#include <optional>

#include "pages/script_assets/editor/slot_script.hpp"

class QWidget;
class ScriptContext;

class SaveAction {
 public:
  // Writes the image of a slot; the page writes each slot's images one
  // after the other.
  using WriteImage = std::function<void(int slot, QByteArray image)>;
  enum class Outcome { written, notWritten, nothingAccepted };

  // For slot `slot` of `bufferLength` bytes; why a save wrote nothing shows
  // over `messageParent`.
  SaveAction(int slot, int bufferLength, ScriptContext& context, WriteImage writeImage, QWidget* messageParent);

  const std::optional<script_editor::AcceptedAssembly>& accepted() const { return accepted_; }
  // The assembly a save writes from now on; `inSlot` when the slot holds it
  // already (the script it opened with).
  void accept(script_editor::AcceptedAssembly assembly, bool inSlot);
  bool slotHoldsAccepted() const { return accepted_ == written_; }

  // Writes the accepted assembly into the slot; says why when it cannot
  // (the script does not fit).
  Outcome invoke();

 private:
  int slot_;
  int bufferLength_;
  ScriptContext& context_;
  WriteImage writeImage_;
  QWidget* messageParent_;
  std::optional<script_editor::AcceptedAssembly> accepted_;
  // What the slot holds: the script read, then each one written.
  std::optional<script_editor::AcceptedAssembly> written_;
};
