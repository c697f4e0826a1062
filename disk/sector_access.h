// Absolute sector access: reading and writing logical sectors of a drive through the DOS
// absolute disk services, INT 25h (read) and INT 26h (write), called with register_block.
//
// Drives A: and B: get the classic request (DS:BX the buffer, CX the count, DX the first
// sector's low word); every other drive the large-disk request (DS:BX the 10-byte
// disk_packet, CX = FFFFh). The caller sets current_sector (and fills sector_buffer
// before a write), calls a procedure, then tests read_ok. A failed request shows the disk
// error alert (disk_error.h) and leaves read_ok FALSE; there is no retry.
//
// Drives are numbered 1 = A:, 2 = B:, ... The "by letter" procedures first set
// drive_number = drive_number_of(current_drive_letter). The reads give sector_buffer a fresh string of
// the request's size (blanks) before the request; sector_buffer keeps whatever the service
// left in it after a failure.
//
// A classic request (A: or B:) for a current_sector outside 0..FFFFh is not sent either:
// its 16-bit field would name another sector. It fails as DOS fails a classic request on
// a volume of more than FFFFh sectors (carry, AH = 02h, AL = 07h), with the same alert.
//
// A request whose buffer could not be a string (below one byte per sector, or 32761 bytes
// and more, as an absurd sector size or count would ask) or whose count is outside
// 0..FFFEh is not sent: it fails at once as DOS fails a request of a wrong structure
// length (carry, AH = 01h, AL = 05h in register_block), with the same alert.
#pragma once

#include <cstdint>

namespace disk {

// count sectors of bytes_per_sector bytes each (sector-dump, sector-copier).
void read_sectors(int32_t drive, int32_t count);
// count sectors from sector_buffer as the caller left it (sector-copier).
void write_sectors(int32_t drive, int32_t count);
// count sectors into count x 512 bytes (cluster-converter).
void read_sectors_512(int32_t drive, int32_t count);
// count sectors into count x 512 bytes, of the drive of current_drive_letter (file-trace).
void read_sectors_by_letter(int32_t count);
// One sector into 512 bytes, of drive_number (sector-editor, drive-info).
void read_sector();
// One sector into 512 bytes, of the drive of current_drive_letter (sector-wipe).
void read_sector_by_letter();
// One sector of bytes_per_sector copies of fill_byte, to the drive of current_drive_letter
// (sector-wipe).
void write_fill_sector();

}  // namespace disk
