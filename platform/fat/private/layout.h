// Offsets of the on-disk records of a FAT12/FAT16 volume: the boot sector with its BIOS
// parameter block, the MBR partition table and the 32-byte directory entry.
#pragma once

#include <cstdint>

namespace platform::fat::layout {

// Boot sector.
inline constexpr int kBytesPerSector = 0x0B;    // u16
inline constexpr int kSectorsPerCluster = 0x0D;  // u8
inline constexpr int kReservedSectors = 0x0E;   // u16
inline constexpr int kFatCount = 0x10;          // u8
inline constexpr int kRootEntries = 0x11;       // u16
inline constexpr int kTotalSectors16 = 0x13;    // u16
inline constexpr int kMedia = 0x15;             // u8
inline constexpr int kSectorsPerFat = 0x16;     // u16
inline constexpr int kTotalSectors32 = 0x20;    // u32
inline constexpr int kBootSignature = 0x26;     // u8, 29h when serial, label and type follow
inline constexpr int kVolumeSerial = 0x27;      // u32
inline constexpr int kSignature = 0x1FE;        // u16 AA55h

inline constexpr uint16_t kSignatureValue = 0xAA55;
inline constexpr uint8_t kExtendedBootMark = 0x29;  // at kBootSignature

// MBR partition table: four entries of 16 bytes.
inline constexpr int kPartitionTable = 0x1BE;
inline constexpr int kPartitionEntrySize = 16;
inline constexpr int kPartitionType = 4;   // u8
inline constexpr int kPartitionStart = 8;  // u32, first sector (512 bytes each)

// The partition types of a FAT12/FAT16 volume.
inline constexpr uint8_t kPartitionFat12 = 0x01;
inline constexpr uint8_t kPartitionFat16Small = 0x04;  // below 32 MB
inline constexpr uint8_t kPartitionFat16 = 0x06;
inline constexpr uint8_t kPartitionFat16Lba = 0x0E;
constexpr bool is_fat_partition(uint8_t type) {
  return type == kPartitionFat12 || type == kPartitionFat16Small || type == kPartitionFat16 || type == kPartitionFat16Lba;
}

// The cluster counts of each FAT type and the FAT entries' marks: platform/fat/cluster_limits.h.

// Directory entry.
inline constexpr int kEntrySize = 32;
inline constexpr int kEntryName = 0;          // 11 bytes: 8 name, 3 extension, blank-padded
inline constexpr int kEntryAttribute = 11;    // u8
inline constexpr int kEntryCaseFlags = 12;    // u8
inline constexpr int kEntryCreateTenths = 13;  // u8
inline constexpr int kEntryCreateTime = 14;   // u16
inline constexpr int kEntryCreateDate = 16;   // u16
inline constexpr int kEntryAccessDate = 18;   // u16
inline constexpr int kEntryClusterHigh = 20;  // u16, 0 on FAT12/FAT16
inline constexpr int kEntryTime = 22;         // u16, last written
inline constexpr int kEntryDate = 24;         // u16, last written
inline constexpr int kEntryCluster = 26;      // u16, first cluster
inline constexpr int kEntrySize32 = 28;       // u32, file size in bytes

inline constexpr uint8_t kFreeMark = 0x00;     // first name byte: this and every later entry unused
inline constexpr uint8_t kDeletedMark = 0xE5;  // first name byte: deleted entry
inline constexpr uint8_t kE5StandIn = 0x05;   // first name byte stored for a name that begins with E5h
inline constexpr uint8_t kLongNameAttribute = 0x0F;

// The name fields of a directory's first two entries: itself and its parent.
inline constexpr char kDotName[] = ".          ";
inline constexpr char kDotDotName[] = "..         ";
static_assert(sizeof(kDotName) == 12 && sizeof(kDotDotName) == 12);

// The stamp of an entry written without a clock: 1 January 1980, 00:00:00, the first day
// a FAT date can hold (the date in the high word: day 1, month 1, year 1980 + 0).
inline constexpr uint32_t kFirstDayStamp = (1u << 5 | 1u) << 16;

// TRUE when the sector's BIOS parameter block is sound enough to measure a volume by:
// a sector size of 512 to 4096 bytes (a power of two), a power-of-two cluster size,
// reserved sectors and at least one FAT.
bool plausible_parameter_block(const uint8_t* sector);

}  // namespace platform::fat::layout
