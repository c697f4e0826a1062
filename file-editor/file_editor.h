// The file editor's job: a file chosen in the directory browser, then by "Output TO"
// edited in place 512 bytes at a time, or a byte range of it dumped to the printer or to
// a text file. One file a run.
#pragma once

namespace file_editor {

// The program: the frame of the file editor around choose_and_process_file.
void file_editor_main();

// The browser's start values, set before the frame reads the current directory: the
// listing's first row and cursor row 0.
void set_browser_start_values();

// The job: the browser on the start directory; a chosen file is edited (Screen) or dumped
// (Printer, Disk); the volume label is refused with an alert; a closed browser ends the
// job. Ends with the whole screen cleared.
void choose_and_process_file();

}  // namespace file_editor
