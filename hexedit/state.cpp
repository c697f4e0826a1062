/*
 * Holds the program's one EditorVars and can reset it to defaults.
 */
#include "hexedit/state.h"

namespace hexedit {

EditorVars& vars() {
  static EditorVars instance;
  return instance;
}

void reset_vars() { vars() = EditorVars{}; }

}  // namespace hexedit
