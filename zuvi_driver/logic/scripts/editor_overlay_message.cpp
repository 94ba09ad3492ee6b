/*
 * Writes an overlay message and its level as text.
 */
#include "logic/scripts/editor_overlay_message.hpp"

QString toString(EditorOverlayMessageLevel level) {
  switch (level) {
    case EditorOverlayMessageLevel::error:
      break;
  }
  return QStringLiteral("EditorOverlayMessageLevel.error");
}

QString toString(const EditorOverlayMessage& message) {
  // One arg() call fills all places in a single pass, so a "%3" typed in lineText stays as typed.
  return QStringLiteral("EditorOverlayMessage(lineIndex: %1, lineText: %2, message: %3, level: %4)")
      .arg(QString::number(message.lineIndex), message.lineText, message.message,
           toString(message.level));
}
