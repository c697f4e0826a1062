/*
 * Works out and lists the file selector's places: a drive, a directory ending in "\" and a mask. A
 * path with mask is resolved against a base place through DOS current directories, falling back
 * step by step when a drive or directory is missing. Paths are normalised as text, without asking
 * DOS. A place's entries are read with DOS find calls and sorted: ".." first, then subdirectories,
 * then matching files.
 */
#include "places.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/runtime/texts.h"

namespace platform::dialogs {
namespace {

std::string with_backslash(std::string directory) {
  // An empty directory becomes "\".
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

// The DOS current directory of a drive, ending in "\"; FALSE when the drive does not
// exist.
bool current_directory_of(int drive, std::string& directory) {
  // A nonzero DOS answer means the drive does not exist; otherwise the directory is upper-cased in
  // code page 437 and given its trailing "\".
  if (get_current_directory(drive, directory) != 0) return false;
  directory = with_backslash(to_upper_437(directory));
  return true;
}

// "\A\.\B\..\C" to "\A\C\": the path's own "." and ".." steps taken, never above the root.
std::string normalise(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // `<=` also takes the piece after the last "\"; an empty piece is ignored. Example: "\A\..\..\B"
  // pops A, ignores the second "..", and gives "\B\".
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string part(path.substr(start, end - start));
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string directory = "\\";
  for (const auto& part : parts) directory += part + "\\";
  return directory;
}

}  // namespace

// Example: drive C with "\DUMPS\" gives "C:\DUMPS\", to which a mask or "*.*" is appended.
std::string Place::folder() const { return std::string(1, drive_letter(drive)) + ":" + directory; }

Place dos_current_place() {
  Place place;
  place.drive = current_drive();
  // When the current drive has no current directory, the root is used.
  if (!current_directory_of(place.drive, place.directory)) place.directory.assign(1, '\\');
  return place;
}

bool place_exists(const Place& place) {
  SearchRecord entry;
  const int result = find_first(place.folder() + "*.*", kDirectory, entry);
  // An empty directory still exists: DOS then answers no more files instead of a path error.
  return result == 0 || result == dos::code::kNoMoreFiles;
}

Place resolve_place(std::string_view path_mask, const Place& base) {
  std::string text = to_upper_437(std::string(path_mask));
  // The mask is what follows the last "\", or else the "X:", or else the whole text; an empty mask
  // becomes "*.*". Example: "C:\DUMPS\" gives directory "\DUMPS\", mask "*.*".
  const size_t slash = text.rfind('\\');
  const size_t colon = text.size() >= 2 && text[1] == ':' && text[0] >= 'A' && text[0] <= 'Z' ? 2 : 0;
  const size_t mask_start = slash == std::string::npos ? colon : slash + 1;
  Place place = base;
  place.mask = mask_start < text.size() ? text.substr(mask_start) : "*.*";
  if (colon) {
    place.drive = drive_number(text[0]);
    // Switching to a drive with no current directory keeps the base drive and directory; only the
    // mask changes.
    if (place.drive != base.drive && !current_directory_of(place.drive, place.directory)) {
      place.drive = base.drive;
      return place;
    }
  }
  const std::string directory = text.substr(colon, mask_start - colon);
  // A relative directory is appended to the place's directory: the base one on the same drive, or
  // the other drive's DOS current directory.
  place.directory = normalise(directory.starts_with('\\') ? directory : place.directory + directory);
  // A missing directory falls back to the drive's current directory, and failing that to the whole
  // base place.
  if (!place_exists(place) && !current_directory_of(place.drive, place.directory)) {
    place.drive = base.drive;
    place.directory = base.directory;
  }
  return place;
}

std::string open_directory(const std::string& directory, const std::string& entry) {
  return normalise(directory + entry);
}

std::vector<Entry> read_entries(const Place& place) {
  std::vector<Entry> directories, files;
  SearchRecord found;
  // The first pass lists subdirectories whatever the mask is. The second uses the mask and skips
  // directories, volume labels and hidden or system files.
  for (int rc = find_first(place.folder() + "*.*", kDirectory, found); rc == 0; rc = find_next(found))
    if ((found.attribute & kDirectory) && found.name != "." && found.name != "..")
      directories.push_back({found.name, true});
  for (int rc = find_first(place.search_mask(), 0, found); rc == 0; rc = find_next(found))
    if (!(found.attribute & (kDirectory | kVolumeLabel | kHidden | kSystem))) files.push_back({found.name, false});
  const auto by_name = [](const Entry& a, const Entry& b) { return a.name < b.name; };
  std::sort(directories.begin(), directories.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  std::vector<Entry> entries;
  // ".." is listed only below the root.
  if (place.directory != "\\") entries.push_back({"..", true});
  entries.insert(entries.end(), directories.begin(), directories.end());
  entries.insert(entries.end(), files.begin(), files.end());
  return entries;
}

std::string drive_letters() {
  std::string letters;
  std::string directory;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (get_current_directory(drive_number(letter), directory) == 0) letters += letter;
  return letters;
}

bool is_file_name(std::string_view name, bool wildcards) {
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // The stem must have 1-8 characters and the extension, after the first dot, at most 3; a second
  // dot fails, since "." is not a valid character. Example: "A.B.C" is rejected.
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  const auto valid = [wildcards](unsigned char c) {
    // The c != 0 test is needed because strchr would find the string's terminator for 0.
    return std::isalnum(c) || c >= 0x80 || (c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr) ||
           (wildcards && (c == '*' || c == '?'));
  };
  return std::all_of(stem.begin(), stem.end(), valid) && std::all_of(extension.begin(), extension.end(), valid);
}

}  // namespace platform::dialogs
