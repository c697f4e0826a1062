// The drive table and printer from the machine's options; the layer's options, start and
// stop.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "state.h"
#include "platform/dos/drives.h"
#include "platform/machine/machine.h"
#include "platform/runtime/texts.h"

namespace platform {
namespace dos {
namespace {

int letter_index(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

// "L", or "L=PATH" with PATH a folder, a regular file that can be read, or, for A: and
// B: only, nothing at all (a drive without a disk). The path is looked at, never opened
// in a way that could block (a FIFO).
struct DriveOption {
  int drive = -1;
  std::string path;   // empty: a drive without a disk
  bool folder = false;
};

DriveOption read_drive_option(const std::string& value) {
  DriveOption out;
  out.drive = value.empty() ? -1 : letter_index(value[0]);
  if (out.drive < 0 || (value.size() > 1 && value[1] != '=')) bad_option("drive", value, "wants L=PATH or L");
  if (value.size() > 2) out.path = value.substr(2);
  const bool floppy = out.drive < 2;
  if (out.path.empty()) {
    if (!floppy) bad_option("drive", value, "only A: and B: can be drives without a disk");
    return out;
  }
  struct stat st {};
  if (::stat(out.path.c_str(), &st) != 0) {
    if (errno == ENOENT && floppy) return out;  // checked again when the drive is made
    bad_option("drive", value, errno == ENOENT ? "no such image or folder" : std::strerror(errno));
  }
  out.folder = S_ISDIR(st.st_mode);
  if (!out.folder && !S_ISREG(st.st_mode)) bad_option("drive", value, "not a regular file or a folder");
  const int fd = ::open(out.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) bad_option("drive", value, std::string(out.folder ? "the folder" : "the image") + " cannot be read (" +
                                             std::strerror(errno) + ")");
  ::close(fd);
  return out;
}

void check_read_only_letters(const std::string& letters) {
  for (char c : letters)
    if (letter_index(c) < 0) bad_option("readonly", letters, "wants drive letters A to Z");
}

bool is_read_only(const MachineOptions& options, int drive) {
  for (const std::string& letters : options.all("readonly")) {
    check_read_only_letters(letters);
    for (char c : letters)
      if (letter_index(c) == drive) return true;
  }
  return false;
}

// An A: or B: image that is not there: the drive has no disk in it until the file is made.
bool floppy_image_missing(const DriveOption& option) {
  return option.drive < 2 && !option.path.empty() && !std::filesystem::exists(option.path);
}

// Whether the path `inner` lies under the folder `folder` (both with their links resolved).
bool lies_under(const std::string& inner, const std::string& folder) {
  return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || inner[folder.size()] == '/');
}

// What the host entry of status `st` at `real_path` is to the machine's drives: the file
// that holds the image of one of them (under any name: the same device and inode), that of
// a read-only one, or a folder above one.
ImageUse holds_a_drive_image(const struct stat& st, const std::string& real_path) {
  ImageUse use = ImageUse::kNone;
  for (const auto& drive : state().drives) {
    const HostImage* image = drive ? drive->image_file() : nullptr;
    if (!image) continue;
    if (S_ISREG(st.st_mode) && image->is(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)))
      use = drive->read_only ? ImageUse::kReadOnlyImage : std::max(use, ImageUse::kImage);
    if (S_ISDIR(st.st_mode) && !image->path.empty() && lies_under(image->path, real_path))
      use = std::max(use, ImageUse::kImage);
  }
  return use;
}

// Whether the image file at `path` is also the image of a drive given as read-only: a
// second letter on it is read-only too.
bool image_of_a_read_only_drive(const MachineOptions& options, const std::string& path) {
  struct stat mine {};
  if (::stat(path.c_str(), &mine) != 0 || !S_ISREG(mine.st_mode)) return false;
  for (const std::string& value : options.all("drive")) {
    const int other = letter_index(value[0]);
    struct stat theirs {};
    if (value.size() > 2 && is_read_only(options, other) && ::stat(value.c_str() + 2, &theirs) == 0 &&
        theirs.st_dev == mine.st_dev && theirs.st_ino == mine.st_ino)
      return true;
  }
  return false;
}

void add_drive(const MachineOptions& options, const std::string& value) {
  const DriveOption option = read_drive_option(value);
  const int drive = option.drive;
  const bool read_only =
      is_read_only(options, drive) || (!option.folder && image_of_a_read_only_drive(options, option.path));
  std::unique_ptr<Drive> made;
  if (option.path.empty()) {
    made = make_empty_drive();
  } else if (option.folder) {
    made = make_host_drive(std::filesystem::absolute(option.path).string(), read_only, state().host_free,
                           &holds_a_drive_image);
  } else {
    made = make_image_drive(option.path, read_only);
    if (!made) bad_option("drive", value, "the image cannot be read");
  }
  made->removable = drive < 2;
  made->read_only = read_only;
  state().drives[drive] = std::move(made);
}

// The drive of "L:\DIR" (the folder is looked for once the drives are made).
int current_option_drive(const std::string& value) {
  const int drive = value.empty() ? -1 : letter_index(value[0]);
  if (drive < 0 || value.size() < 2 || value[1] != ':') bad_option("current", value, "wants L:\\DIR");
  return drive;
}

void set_current(const std::string& value) {
  current_option_drive(value);
  DosName name;
  if (const int error = parse_name(value, name); error != 0)
    bad_option("current", value, error == code::kInvalidDrive ? "names no drive of this machine" : "is no DOS path");
  Drive& drive = *state().drives[name.drive];
  if (!name.path.empty()) {
    Entry entry;
    if (drive.stat(name.path, entry) != 0 || !(entry.attribute & kDirectory))
      bad_option("current", value, "names no directory");
  }
  drive.current = name.path;
  state().current_drive = name.drive;
}

long long host_free_option(const std::string& value) {
  return option_number("host-free", value, 0, LLONG_MAX, "a number of bytes, 0 or more");
}

// The whole of `text` as a number of that base; FALSE for anything else.
template <typename Number>
bool whole_number(std::string_view text, Number& value, int base) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && error == std::errc() && stop == end;
}

std::vector<std::string_view> comma_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t from = 0;;) {
    const size_t comma = text.find(',', from);
    fields.push_back(text.substr(from, comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

// "L=AH,AL[,read|write][,FIRST-LAST]": AH and AL in hex, the sectors in decimal.
Fault parse_fault(const std::string& value, int& drive, bool& reads, bool& writes) {
  const auto refuse = [&] {
    bad_option("disk-fault", value, "wants L=AH,AL[,read|write][,FIRST-LAST], AH and AL in hex");
  };
  drive = value.empty() ? -1 : letter_index(value[0]);
  if (drive < 0 || value.size() < 2 || value[1] != '=') refuse();
  const std::vector<std::string_view> fields = comma_fields(std::string_view(value).substr(2));
  Fault fault;
  fault.on = true;
  if (fields.size() < 2 || fields.size() > 4 || fields[0].size() > 2 || fields[1].size() > 2 ||
      !whole_number(fields[0], fault.ah, 16) || !whole_number(fields[1], fault.al, 16))
    refuse();
  reads = writes = true;
  size_t next = 2;
  if (next < fields.size() && (fields[next] == "read" || fields[next] == "write")) {
    reads = fields[next] == "read";
    writes = !reads;
    ++next;
  }
  if (next < fields.size()) {
    const std::string_view range = fields[next++];
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos || !whole_number(range.substr(0, dash), fault.first, 10) ||
        !whole_number(range.substr(dash + 1), fault.last, 10) || fault.first > fault.last)
      refuse();
  }
  if (next != fields.size()) refuse();
  return fault;
}

const OptionRule kDosRules[] = {
    {"drive", "L[=PATH]",
     "drive L on a FAT12/FAT16 image or a host folder, each letter once; A: or B: alone: no disk (default: C: on the working folder)",
     [](const std::string& v) { read_drive_option(v); },
     [](const std::string& v, const std::string& folder) {
       return v.size() > 2 && v[1] == '=' ? v.substr(0, 2) + path_in_folder(v.substr(2), folder) : v;
     },
     FileUse::kDisk, [](const std::string& v) { return v.size() > 2 ? v.substr(2) : std::string(); }},
    {"readonly", "LETTERS", "these drives are write-protected (readonly AC)", &check_read_only_letters},
    {"current", "L:\\DIR", "drive L's current folder; the last one given names the current drive (default: C:)",
     [](const std::string& v) { current_option_drive(v); }},
    {"printer", "FILE", "LPT1: appends everything printed to FILE; none: no printer (default: none)",
     [](const std::string& v) {
       if (v != "none") check_output_file("printer", v);
     },
     [](const std::string& v, const std::string& folder) { return v == "none" ? v : path_in_folder(v, folder); },
     FileUse::kWritten, [](const std::string& v) { return v == "none" ? std::string() : v; }},
    {"host-free", "BYTES", "the free space that host-folder drives report (default: the host's)",
     [](const std::string& v) { host_free_option(v); }},
    {"disk-fault", "L=AH,AL[,read|write][,FIRST-LAST]",
     "absolute sector reads and writes of drive L fail with BIOS status AH and error code AL (hex)",
     [](const std::string& v) {
       int drive = 0;
       bool reads = false, writes = false;
       parse_fault(v, drive, reads, writes);
     }},
};

// The drive table, the current drive and its directories from the options, into state().
void make_drives(const MachineOptions& options) {
  DosState& s = state();
  if (!options.has("drive")) add_drive(options, "C=" + std::filesystem::current_path().string());
  options.each("drive", [&](const GivenOption& given) { add_drive(options, given.value); });
  s.current_drive = 0;
  while (s.current_drive < 25 && !s.drives[s.current_drive]) ++s.current_drive;
  if (s.drives[2]) s.current_drive = 2;
  options.each("current", [](const GivenOption& given) { set_current(given.value); });
}

// "FILE line N" or "the command line": where an option was given, for a message.
std::string place_of(const GivenOption& given) {
  return given.file.empty() ? std::string("on the command line") : given.file + " line " + std::to_string(given.line);
}

// One drive letter given twice, wherever the two come from: which one is meant is not clear.
void refuse_a_drive_given_twice(const MachineOptions& options) {
  std::array<std::optional<GivenOption>, 26> first;
  options.each("drive", [&](const GivenOption& given) {
    const int drive = letter_index(given.value[0]);
    if (first[drive])
      bad_option("drive", given.value,
                 std::string("drive ") + char('A' + drive) + ": is given already (" + place_of(*first[drive]) + ")");
    first[drive] = given;
  });
}

// The drives of the machine: those given, or C: alone.
std::array<bool, 26> drives_given(const MachineOptions& options) {
  std::array<bool, 26> there{};
  for (const std::string& value : options.all("drive")) there[letter_index(value[0])] = true;
  if (!options.has("drive")) there[2] = true;
  return there;
}

// The DOS state of a machine that may be running, set aside while options are tried out
// on a fresh one, and back in place when this ends.
class StateSetAside {
 public:
  StateSetAside() : kept_(std::exchange(state(), DosState{})) {}
  ~StateSetAside() { state() = std::move(kept_); }
  StateSetAside(const StateSetAside&) = delete;
  StateSetAside& operator=(const StateSetAside&) = delete;

 private:
  DosState kept_;
};

// The DOS layer's options taken together, before anything starts: no drive given twice,
// every letter that another option names is a drive, and the current directories exist
// (the drives are made and closed again, beside the state of a machine that may be
// running).
void check_dos_options(const MachineOptions& options) {
  refuse_a_drive_given_twice(options);
  const std::array<bool, 26> there = drives_given(options);
  options.each("readonly", [&](const GivenOption& given) {
    for (char c : given.value)
      if (!there[letter_index(c)])
        bad_option("readonly", given.value, std::string("names no drive ") + char(std::toupper(c)) + ": of this machine");
  });
  options.each("disk-fault", [&](const GivenOption& given) {
    if (!there[letter_index(given.value[0])]) bad_option("disk-fault", given.value, "names no drive of this machine");
  });
  options.each("drive", [](const GivenOption& given) {
    const DriveOption option = read_drive_option(given.value);
    if (floppy_image_missing(option))
      std::fprintf(stderr, "tarnwel: drive %c: image %s not found: the drive has no disk until it is there\n",
                   'A' + option.drive, escape_control_bytes(option.path).c_str());
  });
  const StateSetAside running;
  make_drives(options);
}

}  // namespace

DosState& state() {
  static DosState s;
  return s;
}

Drive* drive_at(int drive) {
  between_disk_calls();
  flush_channel_writes_for(drive);
  return drive >= 0 && drive < 26 ? state().drives[drive].get() : nullptr;
}

void stop_dos() {
  close_channels();
  state() = DosState{};
}

void start_dos(const MachineOptions& options) {
  stop_dos();
  DosState& s = state();
  s.host_free = options.has("host-free") ? host_free_option(options.get("host-free")) : -1;
  make_drives(options);
  const std::string printer = options.get("printer", "none");
  s.printer = printer == "none" ? std::string() : printer;
  for (const std::string& value : options.all("disk-fault")) {
    int drive = 0;
    bool reads = false, writes = false;
    const Fault fault = parse_fault(value, drive, reads, writes);
    if (reads) s.read_faults[drive] = fault;
    if (writes) s.write_faults[drive] = fault;
  }
  install_interrupts();
}

void write_out_as_it_grows(int fd, uint64_t& not_written_out, uint64_t written) {
  constexpr uint64_t kWriteOutStep = 1 << 20;
  not_written_out += written;
  if (not_written_out < kWriteOutStep || fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  not_written_out = 0;
}

bool status_without_times(int dir, const char* name, int flags, struct stat& st) {
  struct statx x {};
  constexpr unsigned kFields = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE;
  if (::statx(dir, name, flags, kFields, &x) != 0) return false;
  st = {};
  st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st.st_ino = x.stx_ino;
  st.st_mode = x.stx_mode;
  st.st_nlink = x.stx_nlink;
  st.st_uid = x.stx_uid;
  st.st_gid = x.stx_gid;
  st.st_size = static_cast<off_t>(x.stx_size);
  return true;
}

void settle_drives() {
  sync_sector_writes();
  release_image_locks();
  for (auto& drive : state().drives)
    if (drive) drive->settle();
}

}  // namespace dos

void install_dos_layer() {
  declare_options(dos::kDosRules);
  declare_options_check(&dos::check_dos_options);
  on_machine_start(&dos::start_dos);
  on_machine_stop(&dos::stop_dos);
  on_input_wait(&dos::settle_drives);
}

void inject_disk_fault(int drive, bool read, uint8_t ah, uint8_t al, uint32_t first, uint32_t last) {
  if (drive < 0 || drive > 26) return;
  const int index = dos::drive_index(drive);
  (read ? dos::state().read_faults : dos::state().write_faults)[index] = dos::Fault{true, ah, al, first, last};
}

void clear_disk_faults() {
  dos::state().read_faults = {};
  dos::state().write_faults = {};
}

}  // namespace platform
