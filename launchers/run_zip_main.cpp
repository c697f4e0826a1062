/*
 * The run-zip executable hands its arguments and entry function to the platform.
 */
#include "launchers/run_zip.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &launchers::run_zip_main); }
