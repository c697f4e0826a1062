// The tool configuration file: "tarnwel.cfg" in the current directory, which names the
// DOS tools that the front ends start, one entry each in a fixed order (ToolIndex).
// The programs only read it; the user writes it.
//
// An entry ends at a line feed, or at a comma unless it begins with a double quote (the
// quotes are not part of it); a carriage return before the line feed is dropped, and
// blanks stay. Exactly the first ten entries are read: a file that ends before the
// tenth entry has ended (the tenth must be followed by a line feed or a comma) is the
// unhandled error 62. Neither reader tests that a path names a file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "launchers/state.h"

namespace launchers {

// The positions of the tools in the file.
enum ToolIndex : int {
  kXcopy = 0,
  kDeltree = 1,
  kDiskcopy = 2,
  kFormatTool = 3,
  kSys = 4,
  kLabelTool = 5,
  kKq4 = 6,
  kPkzip = 7,
  kPkunzip = 8,
  kZip2exe = 9,
};

// The file names of the tools by ToolIndex, used under c:\dos\ without the file.
inline constexpr std::array<std::string_view, kToolCount> default_tool_names = {
    "xcopy.exe", "deltree.exe", "diskcopy.com", "format.com", "sys.com",
    "label.exe", "kq4.com",     "pkzip.exe",    "pkunzip.exe", "zip2exe.exe"};

inline constexpr std::string_view kToolConfigFile = "tarnwel.cfg";
inline constexpr std::string_view kDefaultToolDirectory = "c:\\dos\\";

// run-zip: tool_paths = the ten entries by position. Without the file it asks "Use
// Default (all in DOS dir)|or exit program?": Default fills the table with c:\dos\ and
// the default names, Abort or Esc ends the program with exit code 0.
void load_tool_paths();

// disk-label and disk-format: the last of the ten entries that contains tool_name
// ("label.exe", "format.com"; case counts), "" when none does; without the file
// c:\dos\ + tool_name.
std::string find_tool_path(const std::string& tool_name);

// TRUE when tool_path names an existing file. Otherwise the bell and the alert
// "' could  NOT find <tool_path>'!" with the button "_Abort" (answer in dialog_choice),
// and FALSE.
bool tool_path_exists_or_alert();

}  // namespace launchers
