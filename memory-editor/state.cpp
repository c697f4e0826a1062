/*
 * Holds the memory editor's single variable set and resets it.
 */
#include "memory-editor/state.h"

namespace memory_editor {

MemoryEditorVars& vars() {
  static MemoryEditorVars instance;
  return instance;
}

void reset_vars() { vars() = MemoryEditorVars{}; }

}  // namespace memory_editor
