// The software-interrupt services of the DOS layer: INT 21h (drives, directories,
// directory search, date and time), INT 25h/26h (absolute sectors) and INT 17h (printer
// status).
#include <cstdio>
#include <cstring>

#include "platform/bios/clock.h"
#include "platform/machine/closing.h"
#include "state.h"
#include "platform/fat/bytes.h"

namespace platform::dos {
namespace {

using fat::load_u16;
using fat::load_u32;
using fat::store_u16;
using fat::store_u32;

uint16_t low(uint32_t reg) { return static_cast<uint16_t>(reg); }
void set_low(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }

// Carry and AX as DOS leaves them: carry clear on success, set with the code in AX on failure.
void finish(RegisterBlock& r, int code) {
  r.set_carry(code != 0);
  if (code != 0) set_low(r.ax, static_cast<uint32_t>(code));
}

// The zero-terminated text at a far address (the end of a program string ends it too).
bool read_asciiz(FarAddress address, std::string& text) {
  for (size_t n = 1; n <= 128; ++n) {
    const std::span<uint8_t> bytes = resolve_address(address, n);
    if (bytes.empty()) {
      if (n == 1) return false;
      text.assign(resolve_address(address, n - 1).begin(), resolve_address(address, n - 1).end());
      return true;
    }
    if (bytes[n - 1] == 0) {
      text.assign(bytes.begin(), bytes.end() - 1);
      return true;
    }
  }
  return false;
}

// Functions that take one name at DS:DX.
void name_service(RegisterBlock& r, int (*service)(std::string_view)) {
  std::string name;
  finish(r, read_asciiz({r.ds, low(r.dx)}, name) ? service(name) : code::kPathNotFound);
}

int last_drive() {
  int last = 5;
  for (int d = 0; d < 26; ++d)
    if (drive_at(d)) last = std::max(last, d + 1);
  return last;
}

void free_space_service(RegisterBlock& r) {
  Drive* drive = drive_at(drive_index(r.dl()));
  Space space;
  if (!drive || drive->space(space) != 0) {
    set_low(r.ax, 0xFFFF);
    return;
  }
  set_low(r.ax, space.sectors_per_cluster);
  set_low(r.bx, std::min<uint32_t>(space.free_clusters, 0xFFFF));
  set_low(r.cx, space.bytes_per_sector);
  set_low(r.dx, std::min<uint32_t>(space.total_clusters, 0xFFFF));
}

void current_directory_service(RegisterBlock& r) {
  std::string directory;
  if (const int e = get_current_directory(r.dl(), directory)) return finish(r, e);
  directory.erase(0, 1);  // DOS gives it without the leading backslash
  const FarAddress buffer{r.ds, low(r.si)};
  std::span<uint8_t> bytes = resolve_address(buffer, 64);
  if (bytes.empty()) bytes = resolve_address(buffer, directory.size() + 1);
  if (bytes.size() > directory.size()) {
    std::memcpy(bytes.data(), directory.data(), directory.size());
    bytes[directory.size()] = 0;
  }
  set_low(r.ax, 0x0100);
  finish(r, 0);
}

// The DTA: 21 bytes of search state (drive, pattern, attribute mask, search number),
// then the entry found.
constexpr size_t kDtaSize = 43;

void fill_dta(const Search& search, uint32_t id, const Entry& entry) {
  const std::span<uint8_t> dta = resolve_address(state().dta, kDtaSize);
  if (dta.empty()) return;
  std::fill(dta.begin(), dta.end(), 0);
  dta[0] = static_cast<uint8_t>(search.drive + 1);
  std::memcpy(dta.data() + 1, search.pattern.data(), search.pattern.size());
  dta[12] = search.attributes;
  store_u32(dta.data() + 13, id);
  dta[21] = entry.attribute;
  store_u16(dta.data() + 22, entry.time);
  store_u16(dta.data() + 24, entry.date);
  store_u32(dta.data() + 26, entry.size);
  const std::string name = fat::from_short_name(entry.name);
  std::memcpy(dta.data() + 30, name.data(), std::min<size_t>(name.size(), 12));
}

void find_first_service(RegisterBlock& r) {
  std::string mask;
  if (!read_asciiz({r.ds, low(r.dx)}, mask)) return finish(r, code::kPathNotFound);
  auto& searches = state().dta_searches;
  if (searches.size() >= 16) searches.erase(searches.begin());  // a search left unfinished
  const uint32_t id = state().next_search_id++;
  Search& search = searches[id];
  Entry entry;
  const int e = start_search(mask, r.cl(), search, entry);
  if (e == 0) fill_dta(search, id, entry);
  if (e != 0 || !search.scan) searches.erase(id);
  finish(r, e);
}

void find_next_service(RegisterBlock& r) {
  const std::span<uint8_t> dta = resolve_address(state().dta, kDtaSize);
  auto& searches = state().dta_searches;
  const auto it = dta.empty() ? searches.end() : searches.find(load_u32(dta.data() + 13));
  if (it == searches.end()) return finish(r, code::kNoMoreFiles);
  Entry entry;
  const int e = continue_search(it->second, entry);
  if (e == 0) fill_dta(it->second, it->first, entry);
  else searches.erase(it);
  finish(r, e);
}

void rename_service(RegisterBlock& r) {
  std::string from, to;
  if (!read_asciiz({r.ds, low(r.dx)}, from) || !read_asciiz({r.es, low(r.di)}, to))
    return finish(r, code::kPathNotFound);
  finish(r, rename_file(from, to));
}

void removable_service(RegisterBlock& r) {
  const Drive* drive = drive_at(drive_index(r.bl()));
  if (!drive) return finish(r, code::kInvalidDrive);
  set_low(r.ax, drive->removable ? 0 : 1);
  finish(r, 0);
}

void date_service(RegisterBlock& r) {
  const DateTime t = now();
  r.set_al(static_cast<uint8_t>(t.weekday));
  set_low(r.cx, static_cast<uint32_t>(t.year));
  r.set_dh(static_cast<uint8_t>(t.month));
  r.set_dl(static_cast<uint8_t>(t.day));
}

void time_service(RegisterBlock& r) {
  const DateTime t = now();
  r.set_ch(static_cast<uint8_t>(t.hour));
  r.set_cl(static_cast<uint8_t>(t.minute));
  r.set_dh(static_cast<uint8_t>(t.second));
  r.set_dl(static_cast<uint8_t>(t.hundredths));
}

void int21(RegisterBlock& r) {
  switch (r.ah()) {
    // Functions 0Eh and 19h number the drives from 0 = A:.
    case 0x0E: select_drive(r.dl() + 1); r.set_al(static_cast<uint8_t>(last_drive())); return;
    case 0x19: r.set_al(static_cast<uint8_t>(current_drive() - 1)); return;
    case 0x1A: state().dta = {r.ds, low(r.dx)}; return;
    case 0x2A: return date_service(r);
    case 0x2C: return time_service(r);
    case 0x2F: r.es = state().dta.segment; set_low(r.bx, state().dta.offset); return;
    case 0x36: return free_space_service(r);
    case 0x39: return name_service(r, make_directory);
    case 0x3A: return name_service(r, remove_directory);
    case 0x41: return name_service(r, delete_file);
    case 0x47: return current_directory_service(r);
    case 0x4E: return find_first_service(r);
    case 0x4F: return find_next_service(r);
    case 0x56: return rename_service(r);
    case 0x44:
      if (r.al() == 0x08) return removable_service(r);
      break;
  }
  reject_function(r);
}

// INT 25h (read) and INT 26h (write): AL drive (0 = A:); CX count, DX first sector and
// DS:BX the buffer, or CX = FFFFh and DS:BX a DiskIoPacket. The program's buffer changes
// only when a read succeeds.
void absolute_sectors(RegisterBlock& r, bool write) {
  if (write) check_write_after_close();
  const int number = r.al();
  uint32_t first = low(r.dx), count = low(r.cx);
  FarAddress buffer{r.ds, low(r.bx)};
  DiskStatus status = kDiskOk;
  if (count == 0xFFFF) {
    const std::span<uint8_t> packet = resolve_address({r.ds, low(r.bx)}, 10);
    if (packet.empty()) status = kBadBuffer;
    else {
      first = load_u32(packet.data());
      count = load_u16(packet.data() + 4);
      buffer = {load_u16(packet.data() + 8), load_u16(packet.data() + 6)};
    }
  }
  Drive* drive = drive_at(number);
  const Fault fault = number < 26 ? (write ? state().write_faults : state().read_faults)[number] : Fault{};
  if (!status.ok) {
  } else if (!drive) {
    status = {false, 0x01, 0x01};  // bad command / unknown unit
  } else if (fault.hits(first, count)) {
    status = {false, fault.ah, fault.al};
  } else if (count > 0) {
    const size_t bytes = size_t{count} * drive->sector_size();
    const std::span<uint8_t> target = resolve_address(buffer, bytes);
    std::vector<uint8_t> sectors(bytes);
    if (target.empty()) status = kBadBuffer;
    else if (write) {
      std::copy(target.begin(), target.end(), sectors.begin());
      status = drive->write_sectors(first, count, sectors.data());
    } else {
      status = drive->read_sectors(first, count, sectors.data());
      if (status.ok) std::copy(sectors.begin(), sectors.end(), target.begin());
    }
  }
  r.set_carry(!status.ok);
  set_low(r.ax, status.ok ? 0 : (uint32_t{status.ah} << 8 | status.al));
}

// INT 17h AH=02h: the status of printer port DX (0 to 3). LPT1 is selected and not busy
// while the printer file can be written; the other ports have no printer.
void int17(RegisterBlock& r) {
  if (r.ah() != 0x02) return reject_function(r);
  uint8_t status = 0x00;
  if (low(r.dx) == 0 && !state().printer.empty()) {
    if (std::FILE* file = std::fopen(state().printer.c_str(), "ab")) {
      std::fclose(file);
      status = 0x90;
    } else {
      status = 0x08;  // I/O error
    }
  }
  r.set_ah(status);
}

}  // namespace

void install_interrupts() {
  for (uint8_t function : {0x0E, 0x19, 0x1A, 0x2A, 0x2C, 0x2F, 0x36, 0x39, 0x3A, 0x41, 0x44, 0x47, 0x4E, 0x4F, 0x56})
    set_function_handler(0x21, function, int21);
  set_interrupt_handler(0x25, [](RegisterBlock& r) { absolute_sectors(r, false); });
  set_interrupt_handler(0x26, [](RegisterBlock& r) { absolute_sectors(r, true); });
  set_interrupt_handler(0x17, int17);
}

}  // namespace platform::dos
