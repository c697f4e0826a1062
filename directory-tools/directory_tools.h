// The two directory tools: delete-directory removes one empty directory, make-directory
// creates one. Both let the user pick a directory in the accepting browser and then do
// their one job on the directory it listed when the user accepted it (current_path).
//
// delete-directory removes current_path without its final "\" (C:\DIR\SUB\ gives
// C:\DIR\SUB) after "Are you sure?"; it refuses a root and a directory that holds more
// than "..". make-directory asks for a name (at most 12 printable characters) in the input
// box and creates current_path + the name. A cancelled browser gives "... aborted!!!".
// When DOS refuses the removal or the creation, a stop alert says so with its reason.
#pragma once

namespace directory_tools {

// The programs' own start values: the browser window at (2, 32) with its derived
// geometry, the listing and cursor at the top, dir_read_ok TRUE.
void set_directory_tool_start_values();

// The jobs.
void delete_directory_flow();
void make_directory_flow();

// The programs: the frame around the job.
void delete_directory_main();
void make_directory_main();

}  // namespace directory_tools
