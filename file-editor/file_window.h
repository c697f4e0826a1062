// The file editor's interactive job: 512-byte windows of the chosen file on the hex
// editor screen, moved through the file by keys and mouse, changed byte by byte and
// written back in place. The file (current_path + entry_name) is opened, read and closed
// for every window shown, and opened for update only during a confirmed write; its
// length never changes.
#pragma once

#include <cstdint>
#include <string>

namespace file_editor {

// The bell and the stop alert program_title + "||" + message with "_Abort".
void report_stop(const std::string& message);

// The chosen file's name: current_path + entry_name.
std::string chosen_file();

// The largest file the editor takes: a FAT file's size is an unsigned 32-bit number.
inline constexpr int64_t kLargestFile = 0xFFFFFFFF;

// The chosen file's length as the file system gives it.
int64_t chosen_file_length();

// TRUE, after a stop alert, when the chosen file is longer than kLargestFile (only a host
// folder holds such files).
bool refuse_too_large_file();

// The editor, from the window at offset 0, until the user leaves; at once after the alert
// "File has zero bytes! " when the file is empty at a load.
void edit_file();

// Asks "Write File ... |Be Careful! This is permanent." with "_Cont|_Abort" after the
// alarm; on Cont writes the window_length file bytes of edit_buffer back at view_offset
// (never the zero bytes after the end of the file) and clears data_modified. A write that
// fails shows the disk error alert and leaves data_modified and edit_buffer as they were.
void write_file_window();

}  // namespace file_editor
