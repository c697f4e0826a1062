// The DOS layer's state: one per process, built afresh at every machine start.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/dos.h"
#include "drive.h"
#include "platform/machine/interrupts.h"

namespace platform::dos {

struct Channel {
  char mode = 'i';
  bool printer = false;
  std::unique_ptr<OpenFile> file;
  std::string pending;  // written bytes that have not reached the file yet
};

// A directory search in progress.
struct Search {
  int drive = 0;
  fat::ShortName pattern{};
  uint8_t attributes = 0;
  std::unique_ptr<DirectoryScan> scan;
};

// A failure that a test or the disk-fault option places on a drive: requests that touch
// a sector from `first` to `last` fail with AH and AL.
struct Fault {
  bool on = false;
  uint8_t ah = 0, al = 0;
  uint32_t first = 0, last = UINT32_MAX;
  bool hits(uint32_t sector, uint32_t count) const {
    const uint64_t end = uint64_t{sector} + std::max<uint32_t>(count, 1) - 1;
    return on && sector <= last && end >= first;
  }
};

struct DosState {
  std::array<std::unique_ptr<Drive>, 26> drives;
  int current_drive = 2;  // an index into drives (0 = A:)
  std::string printer;  // host file of LPT1, "" for none
  bool date_us = false;
  long long host_free = -1;
  std::map<int, Channel> channels;
  Search call_search;                       // of find_first/find_next
  std::map<uint32_t, Search> dta_searches;  // of INT 21h 4Eh/4Fh, by the id kept in the DTA
  uint32_t next_search_id = 1;
  FarAddress dta{0, 0x80};
  std::array<Fault, 26> read_faults, write_faults;
};

DosState& state();

// The index into `drives` (0 = A:) of a drive number (1 = A:, 0 = the current drive).
int drive_index(int drive);

// The drive at an index of `drives` (0 = A:); null when it does not exist. The bytes that
// channels hold back reach their files first where the drive could see them, so that
// whatever the caller does on the drive sees them. Every call on a drive starts here, and
// so lets the machine look up from the work (between_disk_calls).
Drive* drive_at(int drive);

// A DOS name taken apart: its drive and its canonical path (a name without a drive or a
// leading "\" goes from the drive's current directory). The last component may be a
// search pattern. Results are DOS codes.
struct DosName {
  int drive = 0;
  Path path;
};
int parse_name(std::string_view name, DosName& out);
// "LPT1:", "LPT1" or "PRN", in any case.
bool is_printer_name(std::string_view name);

// Directory search shared by find_first and INT 21h 4Eh: the first match, or a DOS code.
int start_search(std::string_view mask, int attributes, Search& search, Entry& entry);
int continue_search(Search& search, Entry& entry);

void install_interrupts();
// Closes every channel; bytes held back that cannot be written are lost.
void close_channels();
// Writes the bytes that every channel holds back; a failure raises the channel's error.
void flush_channel_writes();
// The same for the channels whose bytes could be seen through a drive: all of them but
// those on files that the drive's image is not.
void flush_channel_writes_for(int drive);

}  // namespace platform::dos
