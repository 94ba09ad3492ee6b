#pragma once
// The scripts page's choices that outlive the page while the program runs:
// the slot last picked (the page opens on it), the Auto Save and Generate
// Jump Label boxes, and the panel shown beside the editor.
#include "services/state/state_data.hpp"

enum class ScriptTool { none = -1, hexView = 0, recorder = 1 };

struct ScriptPageOptions {
  static inline int selectedScript = 0;
  // Every change that assembles into another script is written at once.
  static inline bool autoSave = true;
  // Jumps of a script turned into text name generated labels.
  static inline bool jumpLabels = true;
  static StateData<ScriptTool>& tools();
};
