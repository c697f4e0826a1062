// The DOS services by call: drives, names, files and directories, directory search,
// and the date and time texts.
#include <initializer_list>
#include <utility>

#include "platform/bios/clock.h"
#include "platform/machine/closing.h"
#include "platform/machine/machine.h"
#include "state.h"
#include "platform/runtime/texts.h"

namespace platform {
namespace dos {
namespace {

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A name of one file or directory (no wildcards), taken apart; DOS code.
int parse_single(std::string_view name, DosName& out) {
  // A wildcard is refused before parsing, as file not found; callers that name a directory or a
  // rename target turn this into path not found.
  if (has_wildcard(name)) return code::kFileNotFound;
  return parse_name(name, out);
}

SearchRecord record_of(const Entry& entry) {
  return SearchRecord{entry.attribute, entry.time, entry.date, entry.size, fat::from_short_name(entry.name)};
}

}  // namespace

// No range check happens here: 0 gives the current drive's index and any other number n gives n -
// 1 (3 gives 2, C:). Whether a drive exists there is left to drive_at.
int drive_index(int drive) { return drive == 0 ? state().current_drive : drive - 1; }

// The name is upper-cased in code page 437 first, so drive letters and components match regardless
// of case. For example, "c:..\x" with C:'s current directory {"A","B"} gives drive 2; "..", "."
// and empty parts are dropped while walking, so ".." pops "B" and the result is {"A","X"}.
int parse_name(std::string_view name, DosName& out) {
  const std::string text = to_upper_437(std::string(name));
  size_t at = 0;
  out.drive = state().current_drive;
  if (text.size() >= 2 && text[1] == ':') {
    // Only A to Z pass here; drive_at then refuses a letter with no drive behind it.
    if (text[0] < 'A' || text[0] > 'Z') return code::kInvalidDrive;
    out.drive = text[0] - 'A';
    at = 2;
  }
  const Drive* drive = drive_at(out.drive);
  if (!drive) return code::kInvalidDrive;
  const bool absolute = at < text.size() && (text[at] == '\\' || text[at] == '/');
  out.path = absolute ? Path{} : drive->current;
  // The loop runs while at equals the size too, so a trailing separator yields an empty part that
  // is skipped. A ".." at the root leaves the path empty.
  while (at <= text.size()) {
    size_t end = text.find_first_of("\\/", at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    if (part == "..") {
      if (!out.path.empty()) out.path.pop_back();
    } else if (!part.empty() && part != ".") {
      out.path.push_back(part);
    }
    at = end + 1;
  }
  fat::ShortName ignored;
  // Every component but the last must be a valid short name. The last may be a pattern, which the
  // caller checks.
  for (size_t i = 0; i + 1 < out.path.size(); ++i)
    if (!fat::to_short_name(out.path[i], ignored)) return code::kPathNotFound;
  return 0;
}

bool is_printer_name(std::string_view name) {
  std::string text = to_upper_437(std::string(name));
  if (!text.empty() && text.back() == ':') text.pop_back();
  return text == "LPT1" || text == "PRN";
}

int start_search(std::string_view mask, int attributes, Search& search, Entry& entry) {
  // The search is cleared first, so a failed start leaves no scan, and a later continue_search
  // reports kNoMoreFiles.
  search = Search{};
  DosName name;
  if (const int e = parse_name(mask, name)) return e;
  // The last component becomes the pattern and is dropped from the path to scan; a bare root such
  // as "C:\" has no component and is path not found.
  if (name.path.empty() || !fat::to_short_pattern(name.path.back(), search.pattern)) return code::kPathNotFound;
  name.path.pop_back();
  // parse_name has already refused a drive that drive_at cannot find, so the pointer is used
  // unchecked.
  if (const int e = drive_at(name.drive)->scan(name.path, search.scan)) return e;
  search.drive = name.drive;
  search.attributes = static_cast<uint8_t>(attributes);
  return continue_search(search, entry);
}

// Entries failing the attribute or pattern test are skipped. At the end the scan is released, so a
// scan error is returned once and later calls give kNoMoreFiles.
int continue_search(Search& search, Entry& entry) {
  if (!search.scan) return code::kNoMoreFiles;
  int error = 0;
  while (search.scan->next(entry, error))
    if (fat::attribute_matches(entry.attribute, search.attributes) && fat::matches(search.pattern, entry.name))
      return 0;
  search.scan.reset();
  return error ? error : code::kNoMoreFiles;
}

}  // namespace dos

using namespace dos;

int current_drive() { return state().current_drive + 1; }

void select_drive(int drive) {
  const int index = drive_index(drive);
  // A drive number with no drive leaves the current drive unchanged, without an error.
  if (drive_at(index)) state().current_drive = index;
}

int get_current_directory(int drive, std::string& directory) {
  const Drive* d = drive_at(drive_index(drive));
  if (!d) return code::kInvalidDrive;
  // The current path {"A","B"} becomes "\A\B"; an empty path gives "\".
  directory.assign(1, '\\');
  for (size_t i = 0; i < d->current.size(); ++i) {
    if (i > 0) directory += '\\';
    directory += d->current[i];
  }
  return 0;
}

long long free_space(int drive) {
  Drive* d = drive_at(drive_index(drive));
  Space space;
  // A missing drive or a failing space query counts as 0 bytes. The first factor is widened so the
  // product is computed in 64 bits: 4 × 512 × 1000 gives 2048000.
  if (!d || d->space(space) != 0) return 0;
  return static_cast<long long>(space.sectors_per_cluster) * space.bytes_per_sector * space.free_clusters;
}

bool file_exists(std::string_view name) {
  Search search;
  Entry entry;
  // The name may hold wildcards, so this is TRUE when any entry matches under attribute mask 0.
  return start_search(name, 0, search, entry) == 0;
}

namespace {

bool identify(std::string_view name, FileIdentity& identity) {
  DosName parsed;
  return parse_single(name, parsed) == 0 && drive_at(parsed.drive)->identify(parsed.path, identity);
}

}  // namespace

bool same_file(std::string_view a, std::string_view b) {
  FileIdentity first, second;
  // Two names that cannot both be identified are never the same file, even when spelled alike.
  return identify(a, first) && identify(b, second) && first == second;
}

bool is_image_of_drive(std::string_view name, int drive) {
  const Drive* holder = drive_at(drive_index(drive));
  const HostImage* image = holder ? holder->image_file() : nullptr;
  FileIdentity file;
  // Only a host file can match: a file inside another drive's image has kind kImageEntry and never
  // counts.
  return image && identify(name, file) && file.kind == FileIdentity::Kind::kHostFile &&
         image->is(file.device, file.inode);
}

bool is_machine_file(std::string_view name) {
  FileIdentity file;
  if (!identify(name, file) || file.kind != FileIdentity::Kind::kHostFile) return false;
  std::vector<OwnFile> own = own_files(machine_options());
  // Disk images are taken out of the machine's own files, so only the other files it uses count.
  std::erase_if(own, [](const OwnFile& f) { return f.use == FileUse::kDisk; });
  return own_file_of(own, file.device, file.inode) != nullptr;
}

int delete_file(std::string_view name) {
  check_write_after_close();
  DosName parsed;
  if (const int e = parse_single(name, parsed)) return e;
  return drive_at(parsed.drive)->remove_file(parsed.path);
}

int rename_file(std::string_view from, std::string_view to) {
  check_write_after_close();
  DosName source, target;
  if (const int e = parse_single(from, source)) return e;
  // A wildcard in the target means path not found, not file not found.
  if (const int e = parse_single(to, target)) return e == code::kFileNotFound ? code::kPathNotFound : e;
  if (source.drive != target.drive) return code::kNotSameDevice;
  return drive_at(source.drive)->rename(source.path, target.path);
}

int make_directory(std::string_view name) {
  check_write_after_close();
  DosName parsed;
  if (const int e = parse_single(name, parsed)) return e == code::kFileNotFound ? code::kPathNotFound : e;
  // The root can neither be made nor removed.
  if (parsed.path.empty()) return code::kAccessDenied;
  return drive_at(parsed.drive)->make_directory(parsed.path);
}

int remove_directory(std::string_view name) {
  check_write_after_close();
  DosName parsed;
  if (const int e = parse_single(name, parsed)) return e == code::kFileNotFound ? code::kPathNotFound : e;
  Drive* drive = drive_at(parsed.drive);
  if (parsed.path.empty()) return code::kAccessDenied;
  // DOS refuses to remove a drive's current directory (or one it lies in).
  const Path& current = drive->current;
  // The check is a component-wise prefix test. Removing {"A"} is refused while the current
  // directory is {"A","B"}, but not while it is {"AB"}.
  if (current.size() >= parsed.path.size() && std::equal(parsed.path.begin(), parsed.path.end(), current.begin()))
    return code::kCurrentDirectory;
  return drive->remove_directory(parsed.path);
}

int find_first(std::string_view mask, int attributes, SearchRecord& entry) {
  Entry found;
  // find_first and find_next share one search in the state, so starting a new one ends the
  // previous.
  if (const int e = start_search(mask, attributes, state().call_search, found)) return e;
  entry = record_of(found);
  return 0;
}

int find_next(SearchRecord& entry) {
  Entry found;
  if (const int e = continue_search(state().call_search, found)) return e;
  entry = record_of(found);
  return 0;
}

std::string host_path(std::string_view name) {
  DosName parsed;
  if (parse_single(name, parsed) != 0) return {};
  return drive_at(parsed.drive)->host_path(parsed.path);
}

namespace {

// The clock's fields joined by a separator, each with leading zeros to its width.
std::string clock_text(std::initializer_list<std::pair<int, size_t>> fields, char separator) {
  // Only non-negative values are padded to their width: {5, 2} gives "05", while -3 stays "-3".
  std::string text;
  for (const auto& [value, width] : fields) {
    if (!text.empty()) text += separator;
    const std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) text.append(width - digits.size(), '0');
    text += digits;
  }
  return text;
}

}  // namespace

std::string date_text() {
  const DateTime t = now();
  // date_us switches to month/day/year with "/"; otherwise the order is day.month.year with ".".
  if (state().date_us) return clock_text({{t.month, 2}, {t.day, 2}, {t.year, 4}}, '/');
  return clock_text({{t.day, 2}, {t.month, 2}, {t.year, 4}}, '.');
}

void set_date_format_us(bool us) { state().date_us = us; }

std::string time_text() {
  const DateTime t = now();
  return clock_text({{t.hour, 2}, {t.minute, 2}, {t.second, 2}}, ':');
}

}  // namespace platform
