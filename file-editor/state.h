// The file editor's own program-wide variables. The window, its offset and the file's
// length, data_modified, quit_requested and dump_row are the hex editor core's
// (hexedit::vars()); the browser's outcome (entry_name, label_chosen, the listing) is the
// browser's; current_path, output_file and the contract variables are the toolbox's.
#pragma once

#include <cstdint>
#include <string>

namespace file_editor {

struct FileEditorVars {
  // --- The editing window ------------------------------------------------------------------
  int32_t window_length = 0;       // real file bytes in the window: 512, fewer in the last
  std::string info_text;           // entry_name + " (" + file_length + " bytes)"
  // --- The file dump -------------------------------------------------------------------------
  bool output_to_printer = false;  // TRUE: the dump goes to "LPT1:", FALSE: to output_file
  int64_t dump_start = 0;          // the first byte; during the dump the offset of the next row
  int64_t dump_count = 0;          // bytes to dump
  int64_t dump_end = 0;            // the last byte to dump
};

// The program's one instance.
FileEditorVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace file_editor
