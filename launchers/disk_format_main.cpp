/*
 * Runs disk_format_main through run_program, whose result becomes the exit code.
 */
#include "launchers/disk_format.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &launchers::disk_format_main); }
