#pragma once
// One message the script editor shows on a line of its text.
#include <QString>

enum class EditorOverlayMessageLevel { error };

struct EditorOverlayMessage {
  int lineIndex;
  QString lineText;  // the raw line as typed
  QString message;
  EditorOverlayMessageLevel level = EditorOverlayMessageLevel::error;

  bool operator==(const EditorOverlayMessage&) const = default;
};

// "EditorOverlayMessageLevel.error"
QString toString(EditorOverlayMessageLevel level);
// "EditorOverlayMessage(lineIndex: 3, lineText: ..., message: ..., level: ...)"
QString toString(const EditorOverlayMessage& message);
