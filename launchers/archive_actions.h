// The four procedures of run-zip's eight archive actions. run_zip_main has set
// zip_options, tool_path, action_name and archive_type for the chosen action; each
// procedure first tests that the tool exists, asks for the archive and the other files,
// and hands the command line to run_tool. The parts of a command line are joined with
// single blanks and no quoting: the tool gets them as its command tail.
#pragma once

namespace launchers {

// Add, Move, Update: zip_options + archive + " " + sources.
void add_to_archive();
// Extract, SFX: zip_options + archive + " " + destination; the archive deleted after a
// successful run when "Delete" was answered. The archive is the chosen file with the
// archive type as its extension, and it is that file which must exist.
void extract_archive();
// List, Test: zip_options + archive.
void list_or_test_archive();
// Delete: zip_options + archive + " " + the names typed on the name panel.
void delete_from_archive();

}  // namespace launchers
