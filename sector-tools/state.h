// The program-wide variables of the sector tools (sector-dump, sector-copier,
// sector-wipe): the sector range, the memory limit, the texts of the dialogues and the
// copier's memory block and phases. The contract variables stay in toolbox::vars(), the
// sector transfer, BootParameters, progress box and text window in disk::vars().
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Every variable starts as 0, FALSE or the empty text. Tests
// start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>

#include "platform/memory/memory.h"

namespace sector_tools {

struct SectorToolVars {
  // --- The range (all three programs) ----------------------------------------------------
  int32_t start_sector = 0;             // first sector of the range
  int32_t end_sector = 0;               // last sector of the range
  int64_t sector_count = 0;             // end_sector - start_sector + 1
  std::string drive_text;               // "for Drive " + the drive letter
  int32_t free_block_size = 0;          // bytes in the largest free memory block
  int32_t max_sectors = 0;              // the largest range accepted

  // --- Sector dump -----------------------------------------------------------------------
  std::string dump_header;              // "Sectors 10-20 from Drive A"

  // --- Sector copier ---------------------------------------------------------------------
  platform::MemoryBlock copy_buffer;    // the whole largest free block, from start to end
  std::string direction_text;           // "Read" or "Write": the drive being chosen
  int32_t source_drive_letter = 0;
  int32_t destination_drive_letter = 0;
  uint16_t source_bytes_per_sector = 0;
  uint8_t source_sectors_per_cluster = 0;  // the read unit
  uint16_t destination_bytes_per_sector = 0;
  int32_t destination_start = 0;        // first destination sector
  int32_t copied_bytes = 0;             // bytes stored in copy_buffer by the read phase
  int32_t written_bytes = 0;            // bytes of copy_buffer already written

  // --- Sector wipe -----------------------------------------------------------------------
  std::string wipe_action_text;         // "Clearing" or "Zeroing"
};

// The program's one instance.
SectorToolVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace sector_tools
