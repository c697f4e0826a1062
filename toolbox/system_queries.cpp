/*
 * Wrappers over DOS and printer BIOS interrupts that all share the one register_block in vars().
 * Each call therefore overwrites the registers left by the previous one, and callers can still
 * read them afterwards. The raw results are turned into the texts and flags the programs use: a
 * path ending in a backslash, a drive kind word, a readiness flag and a short date.
 */
#include "toolbox/system_queries.h"

#include <cstdint>
#include <string_view>

#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

constexpr int kDos = 0x21, kPrinterBios = 0x17;
constexpr size_t kDirectoryBufferSize = 64;  // what INT 21h AH=47h may fill
constexpr uint8_t kSelected = 0x10, kNotBusy = 0x80;

platform::RegisterBlock& regs() { return vars().register_block; }

// INT 21h AX=4408h for a drive (1 = A:).
std::string drive_kind_of(int32_t drive) {
  regs().ax = 0x4408;
  regs().set_bl(static_cast<uint8_t>(drive));
  platform::call_interrupt(kDos, regs());
  // Only AX equal to 0 after the call counts as removable; any other value, including an error
  // code, gives "nonremoveable".
  return (regs().ax & 0xFFFF) == 0 ? "removeable" : "nonremoveable";
}

// The printer status byte (AH after INT 17h AH=02h) of a port.
uint8_t printer_status(uint32_t port) {
  regs().set_ah(0x02);
  regs().dx = port;
  platform::call_interrupt(kPrinterBios, regs());
  return regs().ah();
}

// The three letters of entry `index` of a table of three-letter names ("" outside it).
std::string_view three_letters(std::string_view table, int index) {
  // The bounds check also rejects an entry past the end: index 7 of the seven-entry weekday table
  // needs bytes 21 to 23 of a 21-byte table, so it gets an empty view.
  if (index < 0 || static_cast<size_t>(index) * 3 + 3 > table.size()) return {};
  return table.substr(static_cast<size_t>(index) * 3, 3);
}

}  // namespace

std::string get_current_directory() {
  auto& v = vars();
  regs().set_ah(0x19);
  platform::call_interrupt(kDos, regs());
  // AL numbers drives from 0, so adding 65 turns drive 0 into the character code of "A".
  v.current_drive_letter = regs().al() + 65;

  // The buffer is refilled with 64 zero bytes on every call, so the text ends at the first zero
  // even when DOS writes a shorter name than it did last time.
  v.directory_buffer.assign(kDirectoryBufferSize, '\0');
  const platform::FarAddress buffer = platform::address_of(v.directory_buffer);
  regs().set_ah(0x47);
  regs().set_dl(0);  // the current drive
  regs().ds = buffer.segment;
  regs().si = buffer.offset;
  platform::call_interrupt(kDos, regs());
  if (regs().carry()) platform::raise_error(platform::error::kCurrentDirectory);

  // DOS gives the directory without the drive and the leading "\".
  std::string directory = v.directory_buffer.substr(0, v.directory_buffer.find('\0'));
  if (!directory.empty() && directory[0] == '\\') directory.erase(0, 1);
  std::string t = drive_letter_text(v.current_drive_letter) + ":\\" + directory;
  // The root and a subdirectory both end in exactly one backslash: "" gives "C:\" and "DOS" gives
  // "C:\DOS\".
  if (t.back() != '\\') t += '\\';
  return t;
}

std::string get_drive_kind() { return drive_kind_of(vars().drive_number); }

std::string get_drive_kind_by_letter() { return drive_kind_of(drive_number_of(vars().current_drive_letter)); }

bool is_printer_ready() {
  uint32_t port = 0;
  while (port < 3 && (printer_status(port) & kSelected) == 0) ++port;
  return (printer_status(port) & kNotBusy) != 0;
}

std::string get_date_text() {
  regs().set_ah(0x2A);
  platform::call_interrupt(kDos, regs());
  const int weekday = regs().al(), month = regs().dh(), day = regs().dl();
  const int year = static_cast<int>(regs().cx & 0xFFFF);
  const std::string year_text = std::to_string(year);
  std::string text(three_letters("SunMonTueWedThuFriSat", weekday));
  text += ", ";
  text += three_letters("JanFebMarAprMayJunJulAugSepOctNovDec", month - 1);
  text += " " + std::to_string(day) + "/" + year_text.substr(year_text.size() >= 2 ? year_text.size() - 2 : 0);
  return text;
}

}  // namespace toolbox
