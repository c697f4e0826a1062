// The file editor's interactive job: 512-byte windows of the chosen file on the hex
// editor screen, moved through the file by keys and mouse, changed byte by byte and
// written back in place. The file (current_path + entry_name) is opened, read and closed
// for every window shown, and opened for update only during a confirmed write; its
// length never changes.
#pragma once

#include <string>

namespace file_editor {

// The chosen file's name: current_path + entry_name.
std::string chosen_file();

// The editor, from the window at offset 0, until the user leaves; at once after the alert
// "File has zero bytes! " when the file is empty at a load.
void edit_file();

// Asks "Write File ... |Be Careful! This is permanent." with "_Cont|_Abort" after the
// alarm; on Cont writes the window_length file bytes of edit_buffer back at view_offset
// (never the zero bytes after the end of the file) and clears data_modified. A write that
// fails shows the disk error alert and leaves data_modified and edit_buffer as they were.
void write_file_window();

}  // namespace file_editor
