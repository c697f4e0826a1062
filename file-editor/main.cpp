/*
 * Runs file_editor_main through the platform's program runner, passing the command line.
 */
#include "file-editor/file_editor.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &file_editor::file_editor_main); }
