/*
 * Holds the program-wide panel choice, created at the first call.
 */
#include "pages/script_assets/script_page_options.hpp"

StateData<ScriptTool>& ScriptPageOptions::tools() {
  static StateData<ScriptTool> tools{ScriptTool::none};
  return tools;
}
