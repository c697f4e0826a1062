// The memory editor's job: the START prompt, then by "Output TO" the editor over 512-byte
// windows of real-mode memory, a printed dump or a saved dump of a counted range.
#pragma once

#include <string>

namespace memory_editor {

// The program: the frame of the memory editor around run_memory_editor.
void memory_editor_main();

// The job. Asks "Enter a START byte: " (decimal, 0..1114111) at the foot of the screen;
// a refused answer ends the job. Then, by output_device, the editor (1), the printer dump
// (2) or the file dump (3). Ends with the whole screen cleared.
void run_memory_editor();

// The info strip's text for view_offset, in the base opposite to the rows: "offset: " and
// the decimal offset padded with blanks to 7 characters when the rows are hexadecimal,
// "offset: $" and the hexadecimal offset padded to 6 when they are decimal.
std::string memory_info_text();

}  // namespace memory_editor
