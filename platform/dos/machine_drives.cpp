// The drive table and printer from the machine's options; the layer's start and stop.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/dos/private/state.h"
#include "platform/drives.h"
#include "platform/texts.h"

namespace platform {
namespace dos {
namespace {

[[noreturn]] void bad_option(const std::string& what) { throw std::invalid_argument(what); }

int letter_index(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

bool is_read_only(const MachineOptions& options, int drive) {
  for (const std::string& letters : options.all("readonly"))
    for (char c : letters)
      if (letter_index(c) == drive) return true;
  return false;
}

void add_drive(const MachineOptions& options, const std::string& value) {
  const int drive = value.empty() ? -1 : letter_index(value[0]);
  if (drive < 0 || (value.size() > 1 && value[1] != '=')) bad_option("--drive wants L=PATH or L: " + value);
  const std::string path = value.size() > 2 ? value.substr(2) : std::string();
  const bool read_only = is_read_only(options, drive);
  std::unique_ptr<Drive> made;
  if (path.empty()) {
    if (drive > 1) bad_option("only A: and B: can be drives without a disk: " + value);
    made = make_empty_drive();
  } else if (drive < 2 && !std::filesystem::exists(path)) {
    // A floppy image that is not there is a drive without a disk in it.
    std::fprintf(stderr, "tarnwel: drive %c: image %s not found: the drive has no disk\n", 'A' + drive, path.c_str());
    made = make_empty_drive();
  } else if (std::filesystem::is_directory(path)) {
    made = make_host_drive(std::filesystem::absolute(path).string(), read_only, state().host_free);
  } else {
    made = make_image_drive(path, read_only);
    if (!made) bad_option("drive " + value.substr(0, 1) + ": no such image or directory: " + path);
  }
  made->removable = drive < 2;
  state().drives[drive] = std::move(made);
}

void set_current(const std::string& value) {
  DosName name;
  if (value.size() < 2 || value[1] != ':' || parse_name(value, name) != 0)
    bad_option("--current wants L:\\DIR of an existing drive: " + value);
  Drive& drive = *state().drives[name.drive];
  if (!name.path.empty()) {
    Entry entry;
    if (drive.stat(name.path, entry) != 0 || !(entry.attribute & kDirectory))
      bad_option("--current names no directory: " + value);
  }
  drive.current = name.path;
  state().current_drive = name.drive;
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
    bad_option("--disk-fault wants L=AH,AL[,read|write][,FIRST-LAST], AH and AL in hex: " + value);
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

}  // namespace

DosState& state() {
  static DosState s;
  return s;
}

Drive* drive_at(int drive) { return drive >= 0 && drive < 26 ? state().drives[drive].get() : nullptr; }

}  // namespace dos

void start_dos(const MachineOptions& options) {
  using namespace dos;
  stop_dos();
  DosState& s = state();
  const std::string host_free = options.get("host-free", "-1");
  try {
    s.host_free = std::stoll(host_free);
  } catch (const std::exception&) {
    bad_option("--host-free wants a number of bytes: " + host_free);
  }
  const auto drives = options.all("drive");
  if (drives.empty()) add_drive(options, "C=" + std::filesystem::current_path().string());
  for (const std::string& value : drives) add_drive(options, value);
  s.current_drive = 0;
  while (s.current_drive < 25 && !s.drives[s.current_drive]) ++s.current_drive;
  if (s.drives[2]) s.current_drive = 2;
  for (const std::string& value : options.all("current")) set_current(value);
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

void stop_dos() {
  using namespace dos;
  close_channels();
  state() = DosState{};
}

void inject_disk_fault(int drive, bool read, uint8_t ah, uint8_t al, uint32_t first, uint32_t last) {
  if (drive < 0 || drive > 25) return;
  (read ? dos::state().read_faults : dos::state().write_faults)[drive] = dos::Fault{true, ah, al, first, last};
}

void clear_disk_faults() {
  dos::state().read_faults = {};
  dos::state().write_faults = {};
}

}  // namespace platform
