// The entry of every program of the suite: starts the machine from the command line's
// platform options, runs the program's body and ends the way the body ended.
//
//   int main(int argc, char** argv) { return platform::run_program(argc, argv, &my_main); }
//
// Besides the options of the machine's layers (see machine.h), it takes "final-shot FILE"
// (the screen as a PNG file when the program ends); "--help" or "-h" prints every option
// and ends with 0 before anything starts.
// Exit codes: 0 or the code of end_program; the error number of an unhandled error (its
// one line printed; in a window also written on the text screen, which stays until a
// key, a click or the close button); 120 when a headless script runs out; 121 when a
// script's shot or the final shot cannot be written; 122 when the
// window's display went away (one line says so; an error's own code stays; a tool that
// runs then is ended), also while the window is still being made; 2 for bad platform
// options or no window.
#pragma once

namespace platform {

int run_program(int argc, char** argv, void (*body)());

// Registers the start and stop hooks of every platform layer (idempotent). run_program
// and the test sessions call it.
void install_platform_layers();

}  // namespace platform
