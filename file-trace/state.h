// The program-wide variables of the file trace: the FAT as it was loaded (in memory or in
// the block store), the path walk to the file's first cluster, and the trace's heading.
//
// The contract variables stay in toolbox::vars(), the sector transfer, the boot
// sector's parameters and the trace lines (text_lines, text_line_count) in disk::vars(),
// the chosen entry (entry_name, entry_attribute) in browser::vars().
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Tests start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>

namespace file_trace {

// The size of one stored FAT block, and the unit of expanded memory.
inline constexpr int32_t kFatBlockSize = 16384;

// Where the blocks go when expanded memory is short.
inline constexpr char kBlockStoreDirectory[] = "c:\\temp\\";

struct TraceVars {
  // --- The FAT (load_fat) ------------------------------------------------------------
  double free_ems_bytes = 0;      // free expanded-memory pages x kFatBlockSize, measured at start
  double fat_bytes = 0;           // sectors_per_fat x 512, the size of the FAT as loaded
  int64_t fat_loaded_bytes = 0;   // bytes of the FAT read so far (all of it after a good load)
  std::string fat_buffer;         // the FAT when no block was stored; else the block fetched last
  int32_t fat_block_count = 0;    // blocks handed to the block store
  bool fat_in_files = false;      // the blocks lie in files under kBlockStoreDirectory

  // --- The path walk (find_start_cluster) ------------------------------------------------
  std::string trace_file_path;    // current_path + entry_name
  std::string directory_name;     // the component looked for; its 11-byte entry form
  int32_t root_sectors = 0;       // root_entries / 16
  int32_t data_start_sector = 0;  // the first sector of cluster 2
  int64_t current_cluster = 0;    // the cluster being followed (kOutsideFat: none)
  int32_t start_cluster = 0;      // the file's first cluster
  int32_t first_sector = 0;       // the first sector of start_cluster

  // --- The output --------------------------------------------------------------------------
  std::string trace_header;       // "Sectors for '...' on Drive C   [start cluster: ...]"
};

// The program's one instance.
TraceVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace file_trace
