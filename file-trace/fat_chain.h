// The FAT of the traced drive and the walk along a cluster chain.
//
// load_fat reads the first FAT sector by sector (with the progress box) into fat_buffer.
// A FAT of fewer than 16384 bytes stays there; a larger one is handed whole to the block
// store in consecutive blocks of 16384 bytes (the last one shorter): in expanded memory,
// or, when the FAT is larger than the free expanded memory, in a file under c:\temp\.
// Byte b of the FAT then lies in block b / 16384 at position b % 16384, and every lookup
// fetches its block again.
//
// The lookups never read outside the loaded FAT: a cluster whose entry lies beyond it has
// no next cluster (kOutsideFat).
//
// Chain entries (s = the cluster's first sector, e = s + sectors_per_cluster - 1):
//   one sector per cluster    hex "   " + 6 hex digits; decimal s in 9 characters
//   several sectors           the same + "-" + e (6 hex digits, or decimal in 7 characters
//                             left-aligned)
//   bad-cluster mark          "     *Bad", and "-Bad*   " with several sectors; it also
//                             ends a damaged chain
//   end-of-chain mark         "     *EOF", and "-EOF*   " with several sectors
// A trace line holds 8 entries with one sector per cluster, else 4.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fat/cluster_limits.h"

namespace file_trace {

// The bad-cluster marks; values above them end a chain.
inline constexpr int64_t kMarkerFat16 = platform::fat::kBadCluster16;
inline constexpr int64_t kMarkerFat12 = platform::fat::kBadCluster12;
// current_cluster after a lookup whose entry lies outside the loaded FAT.
inline constexpr int64_t kOutsideFat = -1;
// The trace keeps at most this many lines.
inline constexpr int32_t kTraceLineLimit = 1024;

// Reads the FAT of the drive of current_drive_letter (sectors reserved_sectors on, 512
// bytes each); read_ok FALSE after a failed read (the disk error alert has been shown).
// Sets fat_bytes, fat_loaded_bytes, fat_block_count and fat_buffer.
void load_fat();

// Hands fat_buffer to the block store as the next block (fat_buffer is empty afterwards).
// The first block names c:\temp\ as the store directory when the FAT is larger than the
// free expanded memory (error 36 when that directory cannot be written).
void store_fat_block();

// Replace current_cluster by its entry of the 16-bit or the 12-bit FAT, or by kOutsideFat.
void next_cluster_fat16();
void next_cluster_fat12();

// TRUE when fat_type_text names the 16-bit FAT ("16-bit").
bool uses_fat16();
// kMarkerFat16 or kMarkerFat12, by fat_type_text.
int64_t chain_marker();
// next_cluster_fat16 or next_cluster_fat12, by fat_type_text.
void next_cluster();

// The entry of cluster c in the FAT of fat_type_text; kOutsideFat when it lies outside the
// loaded FAT.
int64_t fat_entry(int64_t c);

// TRUE when cluster c can hold data: 2 <= c < the marker, c is not past the last cluster
// of the disk (the data area from data_start_sector to total_sectors) and its FAT entry
// lies in the loaded FAT.
bool is_data_cluster(int64_t c);

// The first sector of cluster c: (c - 2) x sectors_per_cluster + data_start_sector.
int64_t cluster_first_sector(int64_t c);

// The entry text of current_cluster: the cluster form below the marker, the bad-cluster
// form at it, the end-of-chain form above it.
std::string format_chain_entry(int64_t marker);

// Fills text_lines and text_line_count with the chain from start_cluster (its first
// entry from first_sector). The walk ends after the end-of-chain mark, after a
// bad-cluster mark (no cluster follows it), or after the first entry of line 1024. A
// damaged chain ends with the bad-cluster mark too, in place of the first cluster that
// cannot be its next: one that is no data cluster of the disk (past its last cluster, 0
// or 1, or with its entry outside the loaded FAT), one already listed (a loop), or a free
// one (its own entry 0). The start cluster is held to the same rule: one that cannot
// begin a chain gives the bad-cluster mark alone, without a sector. A file without
// clusters (start cluster 0 or 1) gives the end-of-chain mark alone.
// Returns TRUE when the walk was cut at the line limit before the chain ended.
bool build_trace_lines();

}  // namespace file_trace
