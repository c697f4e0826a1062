// file-trace: the sectors that a file chosen in the directory browser occupies, found by
// following its cluster chain through the FAT, shown, printed or saved.
#include "file-trace/file_trace.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &file_trace::file_trace_main); }
