/*
 * Runs disk_label_main through run_program, whose result becomes the exit code.
 */
#include "launchers/disk_label.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &launchers::disk_label_main); }
