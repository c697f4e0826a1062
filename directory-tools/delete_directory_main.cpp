// delete-directory: removes one empty directory chosen in the directory browser.
#include "directory-tools/directory_tools.h"
#include "platform/machine/program.h"

int main(int argc, char** argv) { return platform::run_program(argc, argv, &directory_tools::delete_directory_main); }
