// The limits of a FAT12/FAT16 volume's clusters: the cluster counts that decide the FAT
// type, and the FAT entry values that are no link to a cluster. The driver uses them, and
// so does code above it that reads a FAT by itself (the boot-sector decoder, the file
// trace); the header holds values only, nothing to link.
#pragma once

#include <cstdint>

namespace platform::fat {

// The FAT type follows from the count of data clusters: fewer than 4085 is FAT12, fewer
// than 65525 FAT16; more would be FAT32, which this driver does not read.
inline constexpr uint32_t kFat16MinClusters = 4085;
inline constexpr uint32_t kFat32MinClusters = 65525;

// FAT entries, 12-bit and 16-bit: the reserved values up to the bad-cluster mark, the
// bad-cluster mark, the lowest value that ends a chain, and the end-of-chain mark written.
inline constexpr uint32_t kReservedFrom12 = 0xFF0, kReservedFrom16 = 0xFFF0;
inline constexpr uint32_t kBadCluster12 = 0xFF7, kBadCluster16 = 0xFFF7;
inline constexpr uint32_t kEndMarkFrom12 = 0xFF8, kEndMarkFrom16 = 0xFFF8;
inline constexpr uint32_t kEndOfChain12 = 0xFFF, kEndOfChain16 = 0xFFFF;

}  // namespace platform::fat
