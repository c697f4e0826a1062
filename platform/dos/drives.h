// The machine's drives and printer, set up from the platform options at machine start
// (see machine.h for how options are given). The programs never see these options.
//
//   drive L=PATH        drive L (A to Z) on PATH: a FAT12 or FAT16 disk image file (a
//                       floppy image, or a hard-disk image with a partition table, whose
//                       first FAT partition is used), or a host directory. An image that
//                       holds no FAT12/FAT16 volume of 512-byte sectors gives a drive of
//                       sectors only. Any other kind of file (a FIFO, a device) is refused.
//                       "drive L" alone, or an A: or B: image file that does not exist: a
//                       drive without a disk (A: or B: only; the image file, once made, is
//                       the disk put in). Give it
//                       once per drive. Default, when no drive is given at all: C: on the
//                       working directory. On a host directory, a file or folder that
//                       its owner cannot write is read-only for every change (of a
//                       folder: of its entries), and the file that holds an image of a
//                       drive is never created over, emptied, lengthened, renamed or
//                       deleted (it may be written in place, unless its drive is
//                       read-only). The folder is held from the start: one renamed away
//                       and replaced by a link never leads the drive elsewhere.
//   readonly LETTERS    the drives named (for example "readonly AC") are write-protected:
//                       an image refuses sector writes with the write-protect status, and
//                       files and directories cannot be changed on any kind of drive. The
//                       image of such a drive is read-only through every other drive too.
//                       Default: none (an image file that cannot be opened for writing, or
//                       whose owner may not write it, is write-protected all the same).
//   current L:\DIR      drive L's current directory (it must exist); given several times,
//                       the last one also makes its drive the current drive. Default: the
//                       root of every drive, current drive C: if it exists, else the first.
//   printer FILE        the printer: everything printed to "LPT1:" is appended to FILE,
//                       byte for byte; port 0 (LPT1) reports selected and not busy.
//                       "printer none" or no printer option: no port reports selected and
//                       opening "LPT1:" is error 57. Default: none.
//   host-free BYTES     the free space that host-directory drives report (clamped, as all
//                       free space, to what DOS could report: under 2 GB). Default: the
//                       host file system's free space.
//   disk-fault L=AH,AL[,read|write][,FIRST-LAST]
//                       absolute sector reads and writes of drive L fail with the BIOS
//                       status AH and the critical-error code AL (two hex digits each),
//                       only reads or only writes when named, and only requests that
//                       touch a sector from FIRST to LAST (decimal) when a range is
//                       given. Given several times, each adds its failure for reads or
//                       writes in place of the one before. Default: none.
//
// A: and B: are removable drives (IOCTL 4408h answers 0), all others fixed. An image drive
// looks at its image file at every call and notices a disk changed under it (see
// private/image_disk.h).
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace platform {

// Declares the DOS layer's options and registers its start and stop hooks (program_layers.cpp
// calls it): start builds the drive table and printer from the options and installs the
// INT 21h, 25h, 26h and 17h services; a bad option throws std::invalid_argument. Stop
// closes every channel and every image.
void install_dos_layer();

// For tests: every later absolute sector read (read TRUE) or write (FALSE) of a drive
// (numbered as dos.h numbers drives: 1 = A:, 0 = the current drive) that touches a sector
// from first to last fails with these AH and AL until clear_disk_faults. Another number
// is ignored.
void inject_disk_fault(int drive, bool read, uint8_t ah, uint8_t al, uint32_t first = 0,
                       uint32_t last = UINT32_MAX);
void clear_disk_faults();

}  // namespace platform
