// The boot-sector decoder: the BIOS parameter block of the boot sector in sector_buffer
// copied into the BootParameters variables (state.h), the first root-directory sector, the
// volume size in bytes, the volume serial and label, and the FAT type.
//
// The caller reads logical sector 0 first (a 512-byte read, or read_sectors with
// bytes_per_sector 512) and decodes only when read_ok is TRUE. The decoder takes whatever
// bytes lie at the fields' offsets; bytes beyond the end of a short buffer read as 00h.
//
// The FAT type comes from the file-system type at 36h: "FAT12   " gives "12-bit", "FAT16   "
// "16-bit". Without one of these signatures ("FAT" and blanks included) the decoder counts
// the volume's data clusters as the FAT format does: fewer than 4085 give "12-bit", 4085
// and more "16-bit". It then reads the FAT from its first sector (sector reserved_sectors)
// on until it finds an allocated cluster; a FAT without any gives "*unknown* - disk
// probably empty". sector_buffer and current_sector hold the last FAT sector read. A boot
// sector too damaged for the count (bytes per sector or sectors per cluster 0) has its FAT
// judged by the first FAT sector's bytes alone. The forms differ in the drive and read of
// these FAT reads.
#pragma once

#include <cstdint>

namespace disk {

// The full decoder; the fallback reads with read_sectors(drive, 1) (sector-dump,
// sector-copier).
void read_boot_parameters(int32_t drive);
// The full decoder; the fallback reads drive_number with read_sector (sector-editor,
// drive-info).
void read_boot_parameters();
// The full decoder; the fallback reads the drive of current_drive_letter with
// read_sector_by_letter (sector-wipe).
void read_boot_parameters_by_letter();
// Sets neither volume_serial nor volume_label; the fallback reads the drive of
// current_drive_letter with read_sectors_by_letter(1) (file-trace).
void read_boot_parameters_no_label();
// The strict form (cluster-converter): the fallback reads the drive of current_drive_letter
// with read_sectors_512; a failed fallback read returns at once, and an empty disk clears
// the screen and shows program_title + " - Cluster/Sector||*unknown* - disk probably
// empty!" with "_Abort", leaving read_ok FALSE.
void read_boot_parameters_strict();

// Guards of the programs that divide by the decoded sizes or step by them. Each is TRUE
// when the field is usable; otherwise it shows the suite's disk stop alert
// program_title + "||Unusable boot sector:|" + the field's value and name + "!" and is
// FALSE. sector_size_usable: bytes_per_sector from 128 to 4096. cluster_size_usable:
// sectors_per_cluster not 0. sector_count_usable: a disk of sectors, each numbered by a
// signed 32-bit number, that is total_sectors from 1 to 2^31 (the programs that take
// sector numbers).
bool sector_size_usable();
bool cluster_size_usable();
bool sector_count_usable();
// TRUE when at least one whole cluster lies between data_start_sector and the disk's end;
// otherwise the same alert, naming total_sectors, and FALSE.
bool data_area_usable(int64_t data_start_sector);

// total_sectors - 1, the last sector of the disk; -1 for a disk of no sectors.
int64_t last_sector();

}  // namespace disk
