// The program-wide variables of the drive reports and converters (drive-info,
// cluster-converter, free-space, hexdec-converter). The contract variables stay in
// toolbox::vars(), the sector transfer and BootParameters in disk::vars() (in the
// programs that read sectors).
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Every variable starts as 0, FALSE or the empty text. Tests
// start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>

namespace drive_reports {

struct DriveReportVars {
  // --- Drive info --------------------------------------------------------------------------
  std::string drive_kind;          // "removeable" or "nonremoveable": the media type
  double free_bytes = 0;           // free space from DOS, 0 for a drive DOS does not know (also free-space)
  std::string disk_size_text;      // size_to_text(disk_bytes)
  std::string free_size_text;      // size_to_text(free_bytes)
  uint32_t cylinder_count = 0;     // total_sectors \ (head_count x sectors_per_track), 0 when that is 0

  // --- Cluster converter ---------------------------------------------------------------------
  int32_t data_start_sector = 0;   // root_start_sector + root_entries \ 16: where cluster 2 begins
  int32_t max_cluster = 0;         // the largest cluster number accepted

  // --- Hex/dec converter ---------------------------------------------------------------------
  std::string answer;              // the text typed
  int64_t value = 0;               // its value: a 32-bit number, signed or unsigned
  std::string message;             // the alert text being built

  // --- Free space ----------------------------------------------------------------------------
  int16_t color_box_fill = 0;      // 9 light blue: the inside of the result box
  int32_t compact_panel_x = 0;     // origin of the compact drive panel (255, 20)
  int32_t compact_panel_y = 0;
  bool drive_chosen = false;       // the chooser ended with a drive (drive_number)
};

// The program's one instance.
DriveReportVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace drive_reports
