/*
 * Holds the sector editor's one shared variable set and its reset.
 */
#include "sector-editor/state.h"

namespace sector_editor {

SectorEditorVars& vars() {
  static SectorEditorVars v;
  return v;
}

void reset_vars() { vars() = SectorEditorVars{}; }

}  // namespace sector_editor
