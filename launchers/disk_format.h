// The disk-format program: formats a floppy disk in A: or B: by starting the format
// tool with a command line built from one dialog panel (drive, type of format, disk
// size, system files), worked by the mouse and a few keys.
#pragma once

#include <cstdint>

namespace launchers {

// The program's entry: the frame around format_dialog; exit code 0.
void disk_format_main();

// Finds the tool (an alert when it is missing), draws the dialog, runs the event loop
// and clears the screen.
void format_dialog();

// Polls keys and the mouse until format_done: A and B choose the drive, F formats, Esc,
// Alt+F4 and the right button leave; a left click works the buttons.
void format_event_loop();

// The choices of the four rows; the type, size and system-files rows by the mouse x
// that the event loop read. A choice moves the row's highlight.
void select_format_drive(bool to_a);
void select_format_type();
void select_format_size();
void select_system_files();

// Builds format_command from the choices ("a: /q /f:720 /s /c"), switches to text mode
// and runs the tool; format_done = TRUE.
void run_format();

// Highlights the Exit button at (x, y) and sets format_done.
void exit_format_dialog(int32_t x, int32_t y);

}  // namespace launchers
