/*
 * Runs memory_editor_main under the platform's program runner and returns its exit code.
 */
#include "memory-editor/memory_editor.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &memory_editor::memory_editor_main); }
