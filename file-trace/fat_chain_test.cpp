// The FAT and the chain walk on real images: the chain's entries against the clusters
// the image's FAT really holds, fragmented files on FAT12 and FAT16, the entry texts,
// the marks, damaged links, the line limit, and a FAT kept in expanded memory or in the
// store file under c:\temp\.
#include "file-trace/fat_chain.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "disk/state.h"
#include "file-trace/file_trace.h"
#include "file-trace/state.h"
#include "file-trace/test_support.h"
#include "platform/runtime/errors.h"
#include "platform/memory/memory.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace file_trace {
namespace {

using namespace testing;

TEST(FormatChainEntry, TheEntryTexts) {
  struct Case {
    int spc;
    bool hex;
    int64_t cluster, data_start;
    const char* text;
  };
  const Case cases[] = {
      {1, true, 2, 33, "   000021"},
      {1, false, 2, 33, "       33"},
      {4, true, 2, 0x1F0, "   0001F0-0001F3"},
      {4, false, 2, 496, "      496-499    "},
      {4, false, 3, 1234567, "  1234571-1234574"},
      {64, false, 40000, 99999, "  2659871-2659934"},
      {1, true, 2, 0x1234567, "   234567"},        // the last six digits
      {1, false, 2, 1234567890, "234567890"},      // the last nine
      {4, false, 2, 123456789, "123456789-1234567"},  // cut to seven
      {1, true, kMarkerFat16, 33, "     *Bad"},
      {4, false, kMarkerFat16, 33, "     *Bad-Bad*   "},
      {1, false, 0xFFF8, 33, "     *EOF"},
      {4, true, 0xFFFF, 33, "     *EOF-EOF*   "},
  };
  TraceMachine machine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    disk::vars().sectors_per_cluster = static_cast<uint8_t>(c.spc);
    toolbox::vars().output_hex = c.hex ? 1 : 0;
    vars().data_start_sector = static_cast<int32_t>(c.data_start);
    vars().current_cluster = c.cluster;
    EXPECT_EQ(format_chain_entry(kMarkerFat16), c.text);
  }
  vars().current_cluster = kMarkerFat12;
  EXPECT_EQ(format_chain_entry(kMarkerFat12), "     *Bad-Bad*   ");
}

// Traces a file: its lines and whether the walk was cut.
struct Trace {
  std::vector<std::string> lines;
  bool cut = false;
};
Trace trace(const std::string& path, bool hex, const Options& extra = {}) {
  TraceMachine machine("", extra);
  toolbox::vars().output_hex = hex ? 1 : 0;
  EXPECT_TRUE(load_and_walk(path));
  Trace result;
  result.cut = build_trace_lines();
  const auto& d = disk::vars();
  result.lines.assign(d.text_lines.begin(), d.text_lines.begin() + d.text_line_count);
  return result;
}

TEST(BuildTraceLines, FollowsTheChainsTheFatHolds) {
  struct Case {
    const char* path;
    char drive;
    const char* mtools;
    bool hex;
  };
  const Case cases[] = {
      {"A:\\frag.bin", 'A', "::/FRAG.BIN", true},   // FAT12, fragmented
      {"A:\\frag.bin", 'A', "::/FRAG.BIN", false},
      {"A:\\one.txt", 'A', "::/ONE.TXT", true},     // one cluster
      {"D:\\frag.bin", 'D', "::/FRAG.BIN", true},   // FAT16, 4 sectors a cluster, fragmented
      {"D:\\frag.bin", 'D', "::/FRAG.BIN", false},
      {"D:\\DIR\\SUB\\deep.txt", 'D', "::/DIR/SUB/DEEP.TXT", false},
      {"E:\\high.txt", 'E', "::/HIGH.TXT", true},   // FAT in six blocks
      {"F:\\BIGDIR\\inner.txt", 'F', "::/BIGDIR/INNER.TXT", false},
  };
  const auto& disks = TraceDisks::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.hex ? " hex" : " dec"));
    const ImageSpec image = c.drive == 'A' ? disks.floppy : c.drive == 'D' ? disks.hard : c.drive == 'E' ? disks.big : disks.huge;
    const std::vector<uint32_t> listed = mshowfat_clusters(image, c.mtools);
    const std::vector<uint32_t> chain = fat_chain_of(image, listed.at(0));
    ASSERT_EQ(chain, listed);
    const Geometry g = geometry_of(image);
    const Trace t = trace(c.path, c.hex);
    EXPECT_FALSE(t.cut);
    EXPECT_EQ(entry_tokens(t.lines, static_cast<int>(t.lines.size())), expected_tokens(g, chain, c.hex));
    const size_t per_line = g.sectors_per_cluster == 1 ? 8 : 4;
    EXPECT_EQ(t.lines.size(), (chain.size() + 1 + per_line - 1) / per_line);
    const size_t width = g.sectors_per_cluster == 1 ? 9 : (c.hex ? 16 : 17);
    for (size_t i = 0; i + 1 < t.lines.size(); ++i) EXPECT_EQ(t.lines[i].size(), per_line * width) << i;
  }
}

TEST(BuildTraceLines, TheFixtureFilesAreFragmented) {
  const auto& disks = TraceDisks::get();
  for (const ImageSpec& image : {disks.floppy, disks.hard}) {
    const std::vector<uint32_t> c = mshowfat_clusters(image, "::/FRAG.BIN");
    bool gap = false;
    for (size_t i = 1; i < c.size(); ++i) gap = gap || c[i] != c[i - 1] + 1;
    EXPECT_TRUE(gap) << image.path;
  }
}

TEST(BuildTraceLines, TheLineLimit) {
  const Geometry g = geometry_of(TraceDisks::get().big);
  // 8184 clusters: the end mark is the first entry of the 1024th line, the chain is whole.
  const Trace exact = trace("E:\\exact.bin", true);
  EXPECT_FALSE(exact.cut);
  ASSERT_EQ(exact.lines.size(), 1024u);
  EXPECT_EQ(exact.lines.back(), "     *EOF");
  // 8185 clusters: cut after the first entry of the 1024th line.
  const Trace cut = trace("E:\\long.bin", true);
  EXPECT_TRUE(cut.cut);
  ASSERT_EQ(cut.lines.size(), 1024u);
  EXPECT_EQ(cut.lines.back().size(), 9u);
  const std::vector<uint32_t> chain = mshowfat_clusters(TraceDisks::get().big, "::/LONG.BIN");
  std::vector<std::string> expected = expected_tokens(g, chain, true);
  expected.resize(1023 * 8 + 1);
  EXPECT_EQ(entry_tokens(cut.lines, 1024), expected);
}

TEST(BuildTraceLines, MarksAndDamagedLinks) {
  const auto& disks = TraceDisks::get();
  const std::vector<uint32_t> frag12 = mshowfat_clusters(disks.floppy, "::/FRAG.BIN");
  const std::vector<uint32_t> frag16 = mshowfat_clusters(disks.hard, "::/FRAG.BIN");
  // The floppy's last cluster is 2848 and its FAT holds entries up to 3071; the hard
  // disk's last cluster is 20432, its FAT holds entries up to 20479. Cluster 2800 and
  // 20000 are free.
  ASSERT_EQ(fat_entry(disks.floppy, 2800), 0u);
  ASSERT_EQ(fat_entry(disks.hard, 20000), 0u);
  struct Case {
    const char* name;
    bool fat16;
    size_t link;      // the link patched: the entry of this chain position
    int64_t value;    // the cluster it names (a negative value: the chain position -value - 1)
    size_t kept;      // clusters still shown
    const char* mark;  // the mark after them
  };
  const Case cases[] = {
      {"bad mark FAT12", false, 2, 0xFF7, 3, "*Bad"},
      {"bad mark FAT16", true, 5, 0xFFF7, 6, "*Bad"},
      {"end mark FFF8", true, 3, 0xFFF8, 4, "*EOF"},
      {"end mark FF8", false, 4, 0xFF8, 5, "*EOF"},
      {"a cluster of the chain marked free", false, 6, 0, 6, "*Bad"},
      {"a link to cluster 1", true, 2, 1, 3, "*Bad"},
      {"a link to a free cluster FAT12", false, 6, 2800, 7, "*Bad"},
      {"a link to a free cluster FAT16", true, 3, 20000, 4, "*Bad"},
      {"a link past the last cluster FAT12", false, 6, 2849, 7, "*Bad"},
      {"a link past the last cluster FAT16", true, 1, 20433, 2, "*Bad"},
      {"a reserved value FFF0h", true, 1, 0xFFF0, 2, "*Bad"},
      {"a link beyond the FAT FAT12", false, 6, 0xF00, 7, "*Bad"},
      {"a link beyond the FAT FAT16", true, 4, 0xF000, 5, "*Bad"},
      {"a loop to the start", false, 8, -1, 9, "*Bad"},
      {"a loop back to the fourth cluster", true, 9, -4, 10, "*Bad"},
      {"a cluster linked to itself", false, 3, -4, 4, "*Bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSpec image = copy_image(c.fat16 ? disks.hard : disks.floppy, "marks.img");
    const std::vector<uint32_t>& chain = c.fat16 ? frag16 : frag12;
    const uint32_t value = c.value < 0 ? chain.at(static_cast<size_t>(-c.value - 1)) : static_cast<uint32_t>(c.value);
    set_fat_entry(image, chain.at(c.link), value);
    const Trace t = trace(c.fat16 ? "D:\\frag.bin" : "A:\\frag.bin", false,
                          {{"drive", std::string(c.fat16 ? "D=" : "A=") + image.path}});
    const std::vector<uint32_t> kept(chain.begin(), chain.begin() + static_cast<long>(c.kept));
    EXPECT_EQ(entry_tokens(t.lines, static_cast<int>(t.lines.size())),
              expected_tokens(geometry_of(image), kept, false, c.mark));
    EXPECT_FALSE(t.cut);
  }
}

// The first cluster named by the file's directory entry is checked as every link is: one
// that is no data cluster of the disk, or a free one, lists no sector at all.
TEST(BuildTraceLines, AStartClusterThatCannotBeginAChain) {
  const auto& disks = TraceDisks::get();
  struct Case {
    const char* name;
    bool fat16;
    uint32_t start;
    uint32_t own_entry;  // written to the start cluster's FAT entry when not 0
    bool listed;         // its sectors come first, then the end mark; else the damage mark alone
  };
  // The floppy's last cluster is 2848 (FAT entries up to 3071), the hard disk's 20432
  // (entries up to 20479); 2800 and 20000 are free.
  const Case cases[] = {
      {"past the last cluster FAT12", false, 3000, 0, false},
      {"next to the last cluster FAT12", false, 2849, 0, false},
      {"beyond the FAT FAT12", false, 0xF00, 0, false},
      {"the bad-cluster mark", false, 0xFF7, 0, false},
      {"an end mark", false, 0xFFF, 0, false},
      {"a free cluster FAT12", false, 2800, 0, false},
      {"past the last cluster FAT16", true, 20433, 0, false},
      {"beyond the FAT FAT16", true, 0xF000, 0, false},
      {"a free cluster FAT16", true, 20000, 0, false},
      {"the last cluster FAT12", false, 2848, 0xFFF, true},
      {"the last cluster FAT16", true, 20432, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSpec image = copy_image(c.fat16 ? disks.hard : disks.floppy, "start.img");
    set_start_cluster(image, "FRAG    BIN", c.start);
    if (c.own_entry != 0) set_fat_entry(image, c.start, c.own_entry);
    const Trace t = trace(c.fat16 ? "D:\\frag.bin" : "A:\\frag.bin", false,
                          {{"drive", std::string(c.fat16 ? "D=" : "A=") + image.path}});
    EXPECT_EQ(vars().start_cluster, static_cast<int32_t>(c.start));
    const std::vector<uint32_t> listed = c.listed ? std::vector<uint32_t>{c.start} : std::vector<uint32_t>{};
    EXPECT_EQ(t.lines, expected_lines(geometry_of(image), listed, false, c.listed ? "*EOF" : "*Bad"));
    EXPECT_FALSE(t.cut);
  }
}

TEST(BuildTraceLines, AnEmptyFileHasNoSectors) {
  const Trace t = trace("D:\\empty.txt", true);
  EXPECT_EQ(t.lines, std::vector<std::string>{"     *EOF-EOF*   "});
}

TEST(LoadFat, AFloppyFatStaysInMemory) {
  const std::string no_temp = TraceDisks::get().path("no-temp");
  std::filesystem::create_directories(no_temp);
  for (const char* pages : {"256", "0"}) {
    SCOPED_TRACE(pages);
    // No C:\TEMP: the store is never needed for a FAT of 9 sectors.
    TraceMachine machine("", {{"ems-pages", pages}, {"drive", "C=" + no_temp}});
    ASSERT_TRUE(load_and_walk("A:\\one.txt"));
    EXPECT_EQ(vars().fat_block_count, 0);
    EXPECT_EQ(vars().fat_buffer.size(), 9u * 512);
    EXPECT_EQ(platform::stored_block_count(), 0);
  }
}

TEST(LoadFat, ALargeFatInExpandedMemory) {
  ASSERT_EQ(geometry_of(TraceDisks::get().big).sectors_per_fat, 191u);
  TraceMachine machine("", {{"ems-pages", "6"}});  // 98304 bytes for a FAT of 97792
  ASSERT_TRUE(load_and_walk("E:\\exact.bin"));
  EXPECT_EQ(vars().fat_bytes, 191 * 512);
  EXPECT_EQ(vars().fat_block_count, 6);
  EXPECT_EQ(platform::stored_block_count(), 6);
  EXPECT_TRUE(vars().fat_buffer.empty() || vars().fat_buffer.size() == kFatBlockSize);
  EXPECT_FALSE(vars().fat_in_files);
  EXPECT_EQ(platform::free_ems_pages(), 0);
  clean_up_fat_blocks();  // the blocks go back to expanded memory
  EXPECT_EQ(platform::stored_block_count(), 0);
  EXPECT_EQ(platform::free_ems_pages(), 6);
}

TEST(LoadFat, ALargeFatInTheStoreFile) {
  const std::string store = TraceDisks::get().host + "/TEMP/TWBLOCKS.$$$";
  std::filesystem::remove(store);
  Trace t = trace("D:\\frag.bin", true, {{"ems-pages", "2"}});  // 32768 bytes for a FAT of 40960
  EXPECT_TRUE(std::filesystem::exists(store));
  EXPECT_EQ(std::filesystem::file_size(store), 80u * 512);  // three blocks: 16384, 16384, 8192
  const auto& disks = TraceDisks::get();
  EXPECT_EQ(entry_tokens(t.lines, static_cast<int>(t.lines.size())),
            expected_tokens(geometry_of(disks.hard), mshowfat_clusters(disks.hard, "::/FRAG.BIN"), true));
  std::filesystem::remove(store);
}

TEST(LoadFat, StoreFailures) {
  const std::string no_temp = TraceDisks::get().path("no-temp");
  std::filesystem::create_directories(no_temp);
  struct Case {
    const char* name;
    Options options;
    int error;
  };
  const Case cases[] = {
      {"no c:\\temp\\", {{"ems-pages", "0"}, {"drive", "C=" + no_temp}}, platform::error::kStoreDirectory},
      {"expanded memory fails while storing", {{"ems-fail-after", "2"}}, platform::error::kEmsFailure},
      {"expanded memory fails while fetching", {{"ems-fail-after", "6"}}, platform::error::kEmsFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceMachine machine("", c.options);
    int error = 0;
    try {
      load_and_walk("E:\\high.txt");
      build_trace_lines();
    } catch (const platform::UnhandledError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace file_trace
