// The region names of the sectors of a disk, from the boot sector's layout.
#include "sector-editor/regions.h"

#include <gtest/gtest.h>

#include "disk/state.h"
#include "hexedit/state.h"
#include "sector-editor/state.h"

namespace sector_editor {
namespace {

// One disk layout, with the sectors to probe and the region name each must get. root_entries feeds
// both d.root_entries and the data start below.
struct Layout {
  const char* name;
  int16_t reserved, sectors_per_fat, root_entries;
  uint8_t fats;
  std::vector<std::pair<int32_t, std::string>> regions;  // sector, name
};

TEST(SectorRegions, NamesFollowTheBootSectorsLayout) {
  const Layout layouts[] = {
      {"1.44 MB floppy", 1, 9, 224, 2,
       {{0, "(Boot)"}, {1, "(1st FAT)"}, {9, "(1st FAT)"}, {10, "(2nd FAT)"}, {18, "(2nd FAT)"}, {19, "(Root)"},
        {32, "(Root)"}, {33, "(Data)"}, {2879, "(Data)"}}},
      {"one FAT", 4, 64, 512, 1, {{3, "(Boot)"}, {4, "(FAT)"}, {67, "(FAT)"}, {68, "(Root)"}, {100, "(Data)"}}},
      {"three FATs", 1, 9, 224, 3, {{1, "(FAT)"}, {10, "(FAT)"}, {27, "(FAT)"}, {28, "(Root)"}, {42, "(Data)"}}},
      {"no FAT sectors, no root", 2, 0, 0, 2, {{1, "(Boot)"}, {2, "(Data)"}, {3, "(Data)"}}},
      // Large words: the first FAT's end is formed in 32 bits.
      {"FAT past 16 bits", 32000, 32000, 16, 2, {{63999, "(1st FAT)"}, {64000, "(2nd FAT)"}, {96000, "(Root)"}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    auto& d = disk::vars();
    d.reserved_sectors = layout.reserved;
    d.sectors_per_fat = layout.sectors_per_fat;
    d.fat_count = layout.fats;
    d.root_entries = layout.root_entries;
    // The root start and data start are derived the way read_drive_layout derives them. For the
    // floppy, 1 + 2 * 9 = 19 and 19 + 224 / 16 = 33, matching "(Root)" at 19 and "(Data)" at 33.
    d.root_start_sector = layout.reserved + layout.fats * layout.sectors_per_fat;
    vars().data_start_sector = d.root_start_sector + layout.root_entries / 16;
    // Each probe sets only current_sector, because name_sector_region reads the layout from the
    // shared state set just above.
    for (const auto& [sector, region] : layout.regions) {
      hexedit::vars().current_sector = sector;
      name_sector_region();
      EXPECT_EQ(hexedit::vars().sector_region, region) << "sector " << sector;
    }
  }
}

}  // namespace
}  // namespace sector_editor
