// The headless backend: no window; input from a script, a virtual clock, PNG screenshots.
//
// Script, one step a line ("#" starts a comment line):
//   key NAME [NAME ...]        key words by name ("Enter", "Alt+F4", "Ctrl+A", "a", "KP8"),
//                              one step each; "Ctrl+Break" sets the break flag
//   type TEXT                  the rest of the line, one typed character a step
//   typeahead TEXT             the rest of the line in one step, as keys typed while the
//                              program is busy: the keyboard buffer keeps what fits
//                              and refuses the rest (record "key-refused")
//   close                      the window's close button
//   move X Y                   the pointer to (X, Y)
//   press [left|right]         a button goes down
//   release [left|right]       a button comes up
//   click X Y [right]          move there, press, release
//   drag X1 Y1 X2 Y2 [right]   press at the first point, move to the second, release
//   tap X Y [right]            move there, then press and release at once, between two
//                              reads of the mouse (a touchpad tap, a very quick click)
//   wait TICKS                 the clock moves on by TICKS timer ticks
//   shot NAME                  the screen to NAME.png in the shots directory (NAME a
//                              file name there or in a folder below it, made as needed)
//
// Numbers are whole decimal numbers. The script is checked whole before the program
// starts: an unknown step, a word a step does not read, a number of another form, a
// shot name outside the shots directory and a NUL byte anywhere are refused (the line
// quoted as an excerpt). A shot that cannot be written, or would land on a file the
// machine reads or writes otherwise (save_shot), ends the run with OwnFileNotWritten
// (exit code 121).
//
// A step is taken at a keyboard poll when the program has polled twice (keyboard or
// mouse) since the last one, that is, when it waits for input; the parts of a click or
// drag follow one another as soon as the program has read the mouse, also in a loop that
// only reads the mouse (so a program waiting for a release gets it from a click or drag,
// not from a separate release step). Time stands still but for pauses, tones and
// waits. When the steps have run out and the program keeps polling, or a loop that only
// reads the mouse can get nothing more from the script, the run ends with ScriptExhausted
// (exit code 120), so no run can hang waiting for input.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

// A bad step throws Refused (machine.h) naming its line.
std::unique_ptr<Backend> make_headless_backend(const std::string& script, const std::string& shots_dir);

// The text of a script file; throws Refused when it cannot be read.
std::string read_script_file(const std::string& path);

}  // namespace platform
