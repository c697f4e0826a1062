// Where the file selector looks: a drive, a directory on it and a mask, found and read
// through the DOS services of the machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dialogs {

struct Place {
  int drive = 3;                 // 1 = A:, as the DOS services number drives
  std::string directory = "\\";  // begins and ends with "\"
  std::string mask = "*.*";
  // "C:\DUMPS\" and "C:\DUMPS\*.*".
  std::string folder() const;
  std::string search_mask() const { return folder() + mask; }
};

// The place a path with mask names: "C:\DUMPS\*.*", "C:*.TXT", "\DUMPS\", "SUB\*.*" or a
// mask alone, in upper case. What it leaves out comes from `base` (the drive) and from
// the drive's DOS current directory (or base's directory on base's drive). A directory
// that does not exist gives the drive's current directory, a drive that does not exist
// gives base.
Place resolve_place(std::string_view path_mask, const Place& base);

// The place where the selector stands when it has none of its own: the DOS current
// drive and its current directory.
Place dos_current_place();

// TRUE when the directory of a place can be searched.
bool place_exists(const Place& place);

// The directory after opening an entry of it: a subdirectory, or ".." for the parent.
std::string open_directory(const std::string& directory, const std::string& entry);

struct Entry {
  std::string name;  // NAME.EXT as DOS gives it
  bool directory = false;
};

// The entries to list: ".." below the root, the subdirectories, then the files that the
// mask matches (neither hidden nor system), each group sorted by name.
std::vector<Entry> read_entries(const Place& place);

// The letters of the drives that exist, in order ("ACD").
std::string drive_letters();

// TRUE when a name is a valid DOS 8.3 file name without a path; with `wildcards` it may
// hold "*" and "?" (a mask).
bool is_file_name(std::string_view name, bool wildcards = false);

}  // namespace platform::dialogs
