// The path walk on real FAT12 and FAT16 images: files in the root and in subdirectories,
// the second and third cluster of a directory, 32 KB clusters and a root of more than 1008
// entries read in pieces, names that other entries could be mistaken for, missing
// components and a looping directory chain.
#include "file-trace/path_walk.h"

#include <gtest/gtest.h>

#include "disk/state.h"
#include "file-trace/state.h"
#include "file-trace/test_support.h"
#include "platform/runtime/errors.h"
#include "platform/machine/record.h"

namespace file_trace {
namespace {

using namespace testing;

TEST(ToDirectoryName, PadsNameAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"AUTOEXEC.BAT", "AUTOEXECBAT"}, {"A.B", "A       B  "}, {"DOS", "DOS        "},
      {"AB.CD", "AB      CD "},      {"MAKEFILE", "MAKEFILE   "},
      {"\xE5" "LPHA.TXT", "\x05" "LPHA   TXT"}};  // E5h first is held as 05h
  for (const auto& [name, entry] : cases) {
    SCOPED_TRACE(name);
    vars().directory_name = name;
    to_directory_name();
    EXPECT_EQ(vars().directory_name, entry);
  }
}

ImageSpec image_of(char drive) {
  const auto& disks = TraceDisks::get();
  switch (drive) {
    case 'A': return disks.floppy;
    case 'D': return disks.hard;
    case 'E': return disks.big;
    default: return disks.huge;
  }
}

TEST(PathWalk, FindsTheFirstClusterAndSector) {
  struct Case {
    const char* path;        // as the trace builds it: current_path + the listed name
    const char* mtools;      // the same file for mshowfat
  };
  const Case cases[] = {
      {"A:\\one.txt", "::/ONE.TXT"},
      {"A:\\a.c", "::/A.C"},                   // one-letter extension
      {"A:\\ab.cd", "::/AB.CD"},               // two letters
      {"A:\\makefile", "::/MAKEFILE"},         // none
      {"A:\\DIR\\last.txt", "::/DIR/LAST.TXT"},  // third cluster of DIR
      {"D:\\DIR\\SUB\\deep.txt", "::/DIR/SUB/DEEP.TXT"},
      {"D:\\ab", "::/AB"},                     // not the "AB" inside XAB's entry
      {"D:\\harddisk", "::/HARDDISK"},         // not the volume label HARDDISK
      {"E:\\high.txt", "::/HIGH.TXT"},         // first cluster above 32767
      {"F:\\late.txt", "::/LATE.TXT"},         // behind 1100 root entries
      {"F:\\BIGDIR\\inner.txt", "::/BIGDIR/INNER.TXT"},  // second 32 KB cluster
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TraceMachine machine;
    ASSERT_TRUE(load_and_walk(c.path));
    const ImageSpec image = image_of(c.path[0]);
    const Geometry g = geometry_of(image);
    const uint32_t first = mshowfat_clusters(image, c.mtools).at(0);
    EXPECT_EQ(vars().start_cluster, static_cast<int32_t>(first));
    EXPECT_EQ(vars().first_sector, static_cast<int32_t>((first - 2) * g.sectors_per_cluster + g.data_start));
    EXPECT_EQ(vars().data_start_sector, static_cast<int32_t>(g.data_start));
    EXPECT_EQ(platform::count_records("alert"), 0);  // no read was refused
  }
}

TEST(PathWalk, TheFixtureHoldsWhatTheCasesNeed) {
  const auto& disks = TraceDisks::get();
  EXPECT_EQ(mshowfat_clusters(disks.floppy, "::/DIR").size(), 3u);
  EXPECT_GT(mshowfat_clusters(disks.big, "::/HIGH.TXT").at(0), 32767u);
  EXPECT_EQ(mshowfat_clusters(disks.huge, "::/BIGDIR").size(), 2u);
  EXPECT_EQ(geometry_of(disks.huge).sectors_per_cluster, 64u);
  EXPECT_EQ(geometry_of(disks.huge).root_entries, 2048u);
  EXPECT_EQ(geometry_of(disks.hard).sectors_per_cluster, 4u);
}

int walk_error(const std::string& path, const ImageSpec* patched = nullptr) {
  Options extra;
  if (patched) extra.push_back({"drive", "D=" + patched->path});
  TraceMachine machine("", extra);
  try {
    load_and_walk(path);
  } catch (const platform::UnhandledError& e) {
    return e.number();
  }
  return 0;
}

TEST(PathWalk, MissingComponentsEndTheProgram) {
  EXPECT_EQ(walk_error("D:\\NODIR\\x.txt"), -3);
  EXPECT_EQ(walk_error("D:\\DIR\\NOSUB\\x.txt"), -3);
  EXPECT_EQ(walk_error("D:\\DIR\\SUB\\none.txt"), -2);
  EXPECT_EQ(walk_error("D:\\none.txt"), -2);
}

TEST(PathWalk, ALoopingDirectoryChainEnds) {
  const ImageSpec looped = copy_image(TraceDisks::get().hard, "looped.img");
  const std::vector<uint32_t> loop = mshowfat_clusters(looped, "::/LOOP");
  ASSERT_EQ(loop.size(), 2u);
  ASSERT_EQ(walk_error("D:\\LOOP\\hidden.txt", &looped), 0);
  set_fat_entry(looped, loop[0], loop[0]);  // the first cluster leads back to itself
  EXPECT_EQ(walk_error("D:\\LOOP\\hidden.txt", &looped), -2);
  EXPECT_EQ(walk_error("D:\\LOOP\\l0001.txt", &looped), 0);
  set_fat_entry(looped, loop[0], 0);        // a link to a free cluster ends the chain
  EXPECT_EQ(walk_error("D:\\LOOP\\hidden.txt", &looped), -2);
}

}  // namespace
}  // namespace file_trace
