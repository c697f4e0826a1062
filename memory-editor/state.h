// The memory editor's own program-wide variables. The window and its offset, the editor
// loop's keyboard and mouse, data_modified, quit_requested and append_dump are the hex
// editor core's (hexedit::vars()); the contract variables are the toolbox's.
#pragma once

#include <cstdint>
#include <string>

namespace memory_editor {

struct MemoryEditorVars {
  int32_t memory_dump_count = 0;  // bytes of a batch dump, as typed
  std::string info_text;          // the info strip's text
};

// The program's one instance.
MemoryEditorVars& vars();

// A fresh state: every variable 0 or empty.
void reset_vars();

}  // namespace memory_editor
