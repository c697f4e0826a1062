#include "disk/sector_access.h"

#include "disk/disk_error.h"
#include "disk/state.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/strings.h"
#include "toolbox/state.h"

namespace disk {
namespace {

constexpr int kRead = 0x25;
constexpr int kWrite = 0x26;
constexpr uint16_t kPacketForm = 0xFFFF;  // CX of a large-disk request
constexpr int32_t kLargestCount = 0xFFFE;  // FFFFh in CX would mean a packet
// What DOS answers a request of a wrong structure length: bad command, AL 05h.
constexpr uint8_t kBadCommand = 0x01, kBadRequestLength = 0x05;
// What DOS answers a classic request on a volume of more than FFFFh sectors: bad address
// mark, unknown media type.
constexpr uint8_t kBadAddressMark = 0x02, kUnknownMedia = 0x07;

uint16_t low_word(int32_t value) { return static_cast<uint16_t>(value); }

void put_word(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

// The 10-byte DiskIoPacket: first sector (dword), count (word), buffer offset and segment.
std::string make_disk_packet(int32_t first_sector, int32_t count, platform::FarAddress buffer) {
  std::string packet;
  put_word(packet, low_word(first_sector));
  put_word(packet, static_cast<uint16_t>(static_cast<uint32_t>(first_sector) >> 16));
  put_word(packet, low_word(count));
  put_word(packet, buffer.offset);
  put_word(packet, buffer.segment);
  return packet;
}

// The outcome of the request that register_block holds: read_ok, and the disk error alert
// when carry is set.
void finish_request() {
  auto& d = vars();
  d.read_ok = true;
  if (toolbox::vars().register_block.carry()) {
    build_disk_error_text();
    show_disk_error_alert();
    d.read_ok = false;
  }
}

// Fails a request that cannot be sent, as DOS fails one of a wrong structure length (or
// with the status given).
void refuse_request(uint8_t ah = kBadCommand, uint8_t al = kBadRequestLength) {
  auto& r = toolbox::vars().register_block;
  r.set_ah(ah);
  r.set_al(al);
  r.set_carry(true);
  finish_request();
}

bool classic_form(int32_t drive) { return drive == 1 || drive == 2; }

bool count_fits(int32_t count) { return count >= 0 && count <= kLargestCount; }

// Whether count sectors of sector_size bytes make a buffer that a string can hold.
bool buffer_fits(int32_t count, int64_t sector_size) {
  const int64_t bytes = int64_t{count} * sector_size;
  return count_fits(count) && bytes >= count && bytes < static_cast<int64_t>(platform::kStringLimit);
}

// The request itself: the classic form for A: and B:, the large-disk form from C: on. A
// classic request for a sector that its 16-bit field cannot carry would reach another
// sector: it is not sent, and fails as DOS fails a classic request on a volume that large.
void send_request(int service, int32_t drive, int32_t count) {
  auto& d = vars();
  auto& r = toolbox::vars().register_block;
  if (classic_form(drive) && (d.current_sector < 0 || d.current_sector > 0xFFFF))
    return refuse_request(kBadAddressMark, kUnknownMedia);
  const platform::FarAddress buffer = platform::address_of(d.sector_buffer);
  platform::FarAddress request = buffer;
  r.cx = low_word(count);
  if (!classic_form(drive)) {
    d.disk_packet = make_disk_packet(d.current_sector, count, buffer);
    request = platform::address_of(d.disk_packet);
    r.cx = kPacketForm;
  }
  r.ds = request.segment;
  r.bx = request.offset;
  r.set_al(static_cast<uint8_t>(drive - 1));
  r.dx = low_word(d.current_sector);
  platform::call_interrupt(service, r);
  finish_request();
}

// A read into a fresh buffer of count x sector_size blanks.
void read_into_fresh_buffer(int32_t drive, int32_t count, int64_t sector_size) {
  if (!buffer_fits(count, sector_size)) return refuse_request();
  vars().sector_buffer = std::string(static_cast<size_t>(count * sector_size), ' ');
  send_request(kRead, drive, count);
}

int32_t drive_of_current_letter() {
  auto& v = toolbox::vars();
  v.drive_number = toolbox::drive_number_of(v.current_drive_letter);
  return v.drive_number;
}

}  // namespace

void read_sectors(int32_t drive, int32_t count) { read_into_fresh_buffer(drive, count, vars().bytes_per_sector); }

void write_sectors(int32_t drive, int32_t count) {
  if (!count_fits(count)) return refuse_request();
  send_request(kWrite, drive, count);
}

void read_sectors_512(int32_t drive, int32_t count) { read_into_fresh_buffer(drive, count, 512); }

void read_sectors_by_letter(int32_t count) { read_into_fresh_buffer(drive_of_current_letter(), count, 512); }

void read_sector() { read_into_fresh_buffer(toolbox::vars().drive_number, 1, 512); }

void read_sector_by_letter() { read_into_fresh_buffer(drive_of_current_letter(), 1, 512); }

void write_fill_sector() {
  auto& d = vars();
  const int32_t drive = drive_of_current_letter();
  if (!buffer_fits(1, d.bytes_per_sector)) return refuse_request();
  d.sector_buffer = std::string(static_cast<size_t>(d.bytes_per_sector), static_cast<char>(d.fill_byte));
  send_request(kWrite, drive, 1);
}

}  // namespace disk
