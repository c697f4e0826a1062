// The run-zip program: a menu front end for the archiver tools. One run performs one
// archive action: the action menu at the mouse, the archive and the other files from
// the file selector, then the tool on the text screen with the command line built from
// those choices (archive_actions.h).
#pragma once

#include <cstdint>
#include <string>

namespace launchers {

// The program's entry: the frame with the tool paths, the alarm and the action menu.
// Ends with exit code 0, or with the unhandled error 70 when the tool fails.
void run_zip_main();

// The platform's pop-up menu centred on the mouse pointer, the centre kept at most at
// (550, 250). No bell: the caller handles an answer below 1.
int32_t popup_menu_at_mouse(const std::string& item_list);

// What select_file_by_mode demands of a chosen file.
enum SelectMode : int32_t {
  kMustNotExist = 0,  // a new file; an existing one: Retry, Backup (moved aside) or Abort
  kMustExist = 1,     // an existing file; a missing one: Retry or Abort
  kAnyFile = 2,
};

// The file selector with the title and the mask (the selector's own directory); the
// path goes to current_file. A chosen directory (empty name field) gives its path +
// "*.*" and TRUE whatever the mode. FALSE after Cancel, Esc or Abort, current_file then
// as it was before. `taken_as`, when given, turns the name chosen into the name the
// caller will use (the archive with its extension forced): that name is the one judged
// by the mode and left in current_file, so that the file checked is the file used.
bool select_file_by_mode(const std::string& title, const std::string& mask, const std::string& proposed_name,
                         int32_t mode, std::string (*taken_as)(const std::string&) = nullptr);

// Starts tool_path with the command tail on the text screen, the path and the tail
// echoed above its output, then waits for a key or a mouse button. Returns only when the
// tool ended with exit code 0; any other result is the unhandled error 70.
void run_tool(const std::string& command);

}  // namespace launchers
