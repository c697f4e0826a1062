// sector-copier end to end: ranges copied to another image and within the same image,
// judged by the image bytes, fsck.fat and mdir; the read unit of large clusters; the
// memory limit; a write-protected destination; and every way out before the writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "disk/test_support.h"
#include "sector-tools/test_support.h"

namespace sector_tools::testing {
namespace {

using platform::testing::fsck_problems;
using platform::testing::mdir_names;
using platform::testing::mtype;
using platform::testing::read_file;
using disk::testing::alert_detail;

const std::string kTitle = "Sector Copier v2.0";

// The source drive and range, the destination drive and first sector.
std::string copy_keys(char source, int64_t start, int64_t end, char destination, int64_t first) {
  // After the source letter come the START and END keys, then the destination letter. Esc, the
  // typed first sector and Enter answer the DESTINATION prompt. Callers append the answers to the
  // alerts that follow.
  return std::string("key ") + source + "\n" + range_keys(start, end) + "key " + destination + "\nkey Esc\ntype " +
         std::to_string(first) + "\nkey Enter\n";
}

// The destination line appears only when the drives differ, as in copy_sectors. `result` is the
// button the test pressed: 1 for Cont, 2 for Abort, 0 for Esc.
std::string insert_alert(char source, char destination, int result) {
  std::string text = kTitle + "||Insert SOURCE disk in Drive " + source;
  if (source != destination) text += std::string("|  DESTINATION disk in Drive ") + destination;
  return alert_detail(text + "!", "_Cont|_Abort", result);
}

class SectorCopier : public SectorToolsTest {
 protected:
  // A second, blank floppy labelled BLANK, kept apart from the A: image so writes to it can be
  // checked.
  SectorCopier() : blank_(platform::testing::make_floppy(folder_.file("b.img"), "BLANK")) {}
  // Adds the blank image as drive B: after any options the test passes.
  RunOptions with_b(RunOptions extra = {}) const {
    extra.push_back({"drive", "B=" + blank_.path});
    return extra;
  }
  ImageSpec blank_;
};

TEST_F(SectorCopier, ARangeCopiedToAnotherDiskCarriesItsFiles) {
  // Boot sector, FATs, root directory and both files: the blank disk becomes a copy.
  const std::string before = volume_part(blank_, 41 * 512, 2839 * 512);
  // The one Enter is Cont at the insert question. With two drives no second question comes.
  const ProgramRun r = run("sector-copier", copy_keys('a', 0, 40, 'b', 0) + "key Enter\n", with_b());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{insert_alert('A', 'B', 1)});
  EXPECT_EQ(volume_part(blank_, 0, 41 * 512), volume_part(floppy_, 0, 41 * 512));
  EXPECT_EQ(volume_part(blank_, 41 * 512, 2839 * 512), before);
  EXPECT_EQ(fsck_problems(blank_), "");
  EXPECT_EQ(mdir_names(blank_, ""), (std::vector<std::string>{"ALLBYTES.BIN", "TEXT.TXT"}));
  EXPECT_EQ(mtype(blank_, "TEXT.TXT"), read_file(folder_.file("text.txt")));
}

TEST_F(SectorCopier, ARangeCopiedWithinTheSameDiskAsksForTheDestinationDisk) {
  const std::string image_before = read_file(floppy_.path);
  // One drive asks twice: Enter is Cont at the insert question, and c is Cont at the DESTINATION
  // question.
  const ProgramRun r = run("sector-copier", copy_keys('a', 33, 40, 'a', 2000) + "key Enter\nkey c\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            (std::vector<std::string>{insert_alert('A', 'A', 1),
                                      alert_detail(kTitle + "||Insert DESTINATION disk in Drive A", "_Cont|_Abort", 1)}));
  const std::string image = read_file(floppy_.path);
  // The 8 sectors 33 to 40 land at 2000 to 2007. The two checks after this one show nothing
  // outside that span moved.
  EXPECT_EQ(image.substr(2000 * 512, 8 * 512), image_before.substr(33 * 512, 8 * 512));
  EXPECT_EQ(image.substr(0, 2000 * 512), image_before.substr(0, 2000 * 512));
  EXPECT_EQ(image.substr(2008 * 512), image_before.substr(2008 * 512));
  EXPECT_EQ(fsck_problems(floppy_), "");
  EXPECT_EQ(mdir_names(floppy_, ""), (std::vector<std::string>{"ALLBYTES.BIN", "TEXT.TXT"}));
}

// One drive: at "Insert DESTINATION disk" the other disk is renamed into the image's place,
// as a download or a copy-then-rename puts it there. The copy lands on that disk; the one
// taken out keeps its bytes.
TEST_F(SectorCopier, TheDestinationDiskRenamedIntoPlaceGetsTheCopy) {
  const std::string taken_out = folder_.file("taken-out.img");
  // The hard link keeps the source image's bytes under another name. The rename below then swaps a
  // different file in at the path A: uses.
  std::filesystem::create_hard_link(floppy_.path, taken_out);
  const std::string source = read_file(floppy_.path);
  const std::string blank = read_file(blank_.path);
  // The run pauses between the two phases, at the DESTINATION question, while the disk is changed.
  platform::testing::PausedRun paused(
      "sector-copier",
      copy_keys('a', 0, 40, 'a', 0) + "key Enter\n" + platform::testing::PausedRun::kPauseSteps + "key c\n",
      {{"drive", "A=" + floppy_.path}, {"drive", "C=" + host_c_}, {"printer", printer_}}, folder_.file("run"));
  ASSERT_TRUE(paused.pause());
  std::filesystem::rename(blank_.path, floppy_.path);
  const ProgramRun r = paused.finish();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            (std::vector<std::string>{insert_alert('A', 'A', 1),
                                      alert_detail(kTitle + "||Insert DESTINATION disk in Drive A", "_Cont|_Abort", 1)}));
  const std::string copy = read_file(floppy_.path);
  // The first 41 sectors on the new disk are the source's. Everything after them is still the
  // blank disk's.
  EXPECT_TRUE(copy.substr(0, 41 * 512) == source.substr(0, 41 * 512));
  EXPECT_TRUE(copy.substr(41 * 512) == blank.substr(41 * 512));
  // The disk taken out during the pause got none of the writes.
  EXPECT_TRUE(read_file(taken_out) == source);
  EXPECT_EQ(fsck_problems(floppy_), "");
  EXPECT_EQ(mdir_names(floppy_, ""), (std::vector<std::string>{"ALLBYTES.BIN", "TEXT.TXT"}));
}

TEST_F(SectorCopier, LargeClustersAreReadInPiecesAStringHolds) {
  // FAT16 volumes with clusters of 4 and of 64 sectors (a 64-sector cluster is 32768
  // bytes, more than one string holds); ranges that end inside a cluster.
  struct Case {
    int cluster;
    int kilobytes;
    uint64_t start, end, first;
  };
  // A 4-sector cluster copies 10 sectors, 300 to 309, ending inside a cluster. A 64-sector cluster
  // copies 200 sectors, 250 to 449, through reads cut to what a string holds.
  for (const Case& c : {Case{4, 20480, 300, 309, 900}, Case{64, 163840, 250, 449, 700}}) {
    SCOPED_TRACE(c.cluster);
    const ImageSpec disk{folder_.file("d" + std::to_string(c.cluster) + ".img"), 0};
    platform::testing::must_run("mkfs.fat -C -F 16 -s " + std::to_string(c.cluster) + " --invariant " +
                                     platform::testing::quote(disk.path) + " " + std::to_string(c.kilobytes));
    platform::testing::write_file(folder_.file("big.bin"), platform::testing::pattern_bytes(300000, 3));
    platform::testing::mcopy_in(disk, folder_.file("big.bin"), "BIG.BIN");
    // The source range, and the destination range with one cluster on either side.
    const uint64_t n = c.end - c.start + 1, margin = static_cast<uint64_t>(c.cluster);
    const std::string source = volume_part(disk, c.start * 512, n * 512);
    const std::string around = volume_part(disk, (c.first - margin) * 512, (n + 2 * margin) * 512);
    // Both Enters are Cont, since the same drive D: asks both the insert and the DESTINATION
    // question.
    const ProgramRun r =
        run("sector-copier", copy_keys('d', static_cast<int64_t>(c.start), static_cast<int64_t>(c.end), 'd',
                                       static_cast<int64_t>(c.first)) + "key Enter\nkey Enter\n",
            {{"drive", "D=" + disk.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.count("alert"), 2);
    EXPECT_EQ(volume_part(disk, c.first * 512, n * 512), source);
    // The cluster before the destination range and the cluster after it keep their bytes.
    EXPECT_EQ(volume_part(disk, (c.first - margin) * 512, margin * 512), around.substr(0, margin * 512));
    EXPECT_EQ(volume_part(disk, (c.first + n) * 512, margin * 512), around.substr((margin + n) * 512));
    EXPECT_EQ(fsck_problems(disk), "");
  }
}

TEST_F(SectorCopier, TheMemoryBlockLimitsTheRangeInWholeSixteens) {
  // 100 KB free: 204 sectors of 512 bytes, 192 in whole sixteens; 96 KB cross the 64 KB mark.
  const ProgramRun r = run("sector-copier", copy_keys('a', 0, 191, 'b', 100) + "key Enter\n",
                           with_b({{"dos-free-memory", "102400"}}));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(volume_part(blank_, 100 * 512, 192 * 512), volume_part(floppy_, 0, 192 * 512));
  const std::string before = read_file(blank_.path);
  // Sectors 0 to 192 are 193, one past the limit. The run stops after END, before a destination is
  // asked.
  const ProgramRun refused = run("sector-copier", "key a\n" + range_keys(0, 192) + "key Enter\n",
                                 with_b({{"dos-free-memory", "102400"}}));
  EXPECT_EQ(refused.exit_code, 0);
  EXPECT_EQ(refused.details("alert"), std::vector<std::string>{alert_detail(
                                          kTitle + "||can not copy more than|192 sectors at a time!", "_Abort", 1)});
  EXPECT_EQ(read_file(blank_.path), before);
}

TEST_F(SectorCopier, AFailedReadEndsTheCopyBeforeAnyWrite) {
  // A: claims 2890 sectors and holds 2880, so sector 2880 cannot be read; a fault option
  // fails sector 37 in the middle of a range that is otherwise readable.
  disk::testing::patch_volume(floppy_, 0x13, std::string("\x4A\x0B", 2));
  struct Case {
    const char* name;
    char destination;
    int64_t start, end, first;
    RunOptions options;
    std::string failure;
  };
  const std::string not_found = kTitle + "||Requested sector not found!|Sector not found!";
  const std::string bad_crc = kTitle + "||Data error (bad CRC)!|Data error (bad CRC)!";
  // Only reads of sector 37 on A: fail.
  const RunOptions fault = {{"disk-fault", "A=10,04,read,37-37"}};
  const Case cases[] = {
      {"past the end of the image", 'b', 2875, 2884, 100, {}, not_found},
      {"a fault in the middle", 'b', 33, 40, 100, fault, bad_crc},
      {"a fault in the middle, one drive", 'a', 33, 40, 2000, fault, bad_crc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a_before = read_file(floppy_.path), b_before = read_file(blank_.path);
    // Enough answers for a copy that went on: the DESTINATION question, a second failure.
    const ProgramRun r = run("sector-copier", copy_keys('a', c.start, c.end, c.destination, c.first) +
                                                  "key Enter\nkey Enter\nkey Enter\nkey Enter\n",
                             with_b(c.options));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // Subtracting 32 turns the lowercase drive key into the capital the alert shows: 'b' (98)
    // becomes 'B' (66).
    EXPECT_EQ(r.details("alert"), (std::vector<std::string>{insert_alert('A', static_cast<char>(c.destination - 32), 1),
                                                            alert_detail(c.failure, "_Abort", 1)}));
    EXPECT_EQ(read_file(floppy_.path), a_before);
    EXPECT_EQ(read_file(blank_.path), b_before);
  }
  EXPECT_EQ(fsck_problems(blank_), "");
}

TEST_F(SectorCopier, AWriteProtectedDestinationRefusesEverySector) {
  const std::string before = read_file(blank_.path);
  // The write phase goes on after a refused sector. So both sectors 33 and 34 each bring a
  // Write-protect alert, each answered by an Enter.
  const ProgramRun r = run("sector-copier", copy_keys('a', 33, 34, 'b', 33) + "key Enter\nkey Enter\nkey Enter\n",
                           with_b({{"readonly", "B"}}));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string refused = alert_detail(kTitle + "||Write-protect fault!|Write-protect error!", "_Abort", 1);
  EXPECT_EQ(r.details("alert"), (std::vector<std::string>{insert_alert('A', 'B', 1), refused, refused}));
  EXPECT_EQ(read_file(blank_.path), before);
}

TEST_F(SectorCopier, EveryWayOutBeforeTheWritesLeavesTheDisksAlone) {
  // B: a 360 KB floppy of 720 sectors: a range of 731 sectors has no room there.
  platform::testing::must_run("rm -f " + platform::testing::quote(blank_.path) + " && mkfs.fat -C -f 2 " +
                                   platform::testing::quote(blank_.path) + " 360");
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;
  };
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "_Abort", 1);
  const Case cases[] = {
      {"source chooser cancelled", "key Esc\n", {}},
      {"START refused", "key a\nkey Esc\ntype 2880\nkey Enter\nkey Enter\n", {out_of_range}},
      {"destination chooser cancelled", "key a\n" + range_keys(1, 2) + "key Esc\n", {}},
      {"DESTINATION past the end", copy_keys('a', 1, 2, 'b', 719) + "key Enter\n", {out_of_range}},
      {"destination smaller than the range", copy_keys('a', 0, 730, 'b', 0) + "key Enter\n", {out_of_range}},
      {"Abort at the insert question", copy_keys('a', 1, 2, 'b', 5) + "key a\n", {insert_alert('A', 'B', 2)}},
      {"Esc at the insert question", copy_keys('a', 1, 2, 'b', 5) + "key Esc\n", {insert_alert('A', 'B', 0)}},
      {"Abort at the destination question", copy_keys('a', 1, 2, 'a', 2000) + "key Enter\nkey a\n",
       {insert_alert('A', 'A', 1), alert_detail(kTitle + "||Insert DESTINATION disk in Drive A", "_Cont|_Abort", 2)}},
  };
  // One snapshot serves every case, since none of them writes.
  const std::string a_before = read_file(floppy_.path), b_before = read_file(blank_.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("sector-copier", c.script, with_b());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    // Every way out ends with a final screenshot 400 pixels high.
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(read_file(floppy_.path), a_before);
    EXPECT_EQ(read_file(blank_.path), b_before);
  }
}

// The window's close at each field and alert: after it nothing more is asked and nothing
// written, unless the alert that held it was a question to go on: its Cont copies what
// it asked about (A: to B:, or the writes after the destination disk's question).
TEST_F(SectorCopier, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;  // the one that held the close last
    char copied_to;                   // the drive whose sectors 2000 to 2001 now hold A:'s 33 to 34; 0: none
  };
  const std::string destination = alert_detail(kTitle + "||Insert DESTINATION disk in Drive A", "_Cont|_Abort", 1);
  // to_b answers the DESTINATION prompt for B:. `answers` would be Cont at both questions if the
  // program went on past the close.
  const std::string to_b = "key b\nkey Esc\ntype 2000\nkey Enter\n", answers = "key Enter\nkey c\n";
  const Case cases[] = {
      {"START", "key a\nclose\n" + range_keys(33, 34) + to_b + answers, {}, 0},
      {"END", "key a\nkey Esc\ntype 33\nkey Enter\nclose\nkey Esc\ntype 34\nkey Enter\n" + to_b + answers, {}, 0},
      {"DESTINATION", "key a\n" + range_keys(33, 34) + "key b\nclose\nkey Esc\ntype 2000\nkey Enter\n" + answers, {}, 0},
      {"Out of Range", "key a\n" + range_keys(33, 2880) + "close\nkey Enter\n" + answers,
       {alert_detail(kTitle + "||Out of Range ...", "_Abort", 1)}, 0},
      {"the insert question, two drives", copy_keys('a', 33, 34, 'b', 2000) + "close\nkey c\n" + answers,
       {insert_alert('A', 'B', 1)}, 'B'},
      {"the insert question, one drive", copy_keys('a', 33, 34, 'a', 2000) + "close\nkey c\n" + answers,
       {insert_alert('A', 'A', 1)}, 0},
      {"the destination question", copy_keys('a', 33, 34, 'a', 2000) + "key c\nclose\nkey c\n" + answers,
       {insert_alert('A', 'A', 1), destination}, 'A'},
  };
  const std::string a_before = read_file(floppy_.path), b_before = read_file(blank_.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the original images, since some cases write.
    platform::testing::write_file(floppy_.path, a_before);
    platform::testing::write_file(blank_.path, b_before);
    const ProgramRun r = run("sector-copier", c.script, with_b());
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    std::string a_after = a_before, b_after = b_before;
    // The expected image of the written drive gets A:'s sectors 33 and 34 at 2000. An expected
    // image of 0 leaves both disks unchanged.
    std::string& copied = c.copied_to == 'A' ? a_after : b_after;
    if (c.copied_to) copied.replace(2000 * 512, 2 * 512, a_before.substr(33 * 512, 2 * 512));
    EXPECT_EQ(read_file(floppy_.path), a_after);
    EXPECT_EQ(read_file(blank_.path), b_after);
  }
}

TEST_F(SectorCopier, UnusableSourceBootSectorsAreRefused) {
  struct Case {
    uint64_t offset;
    std::string bytes;
    std::string message;
  };
  // Sectors per cluster at 0x0D is set to 0. Bytes per sector at 0x0B is set to 0, then to 65535.
  const Case cases[] = {{0x0D, std::string(1, '\0'), "0 sectors per cluster!"},
                        {0x0B, std::string("\0\0", 2), "0 bytes per sector!"},
                        {0x0B, "\xFF\xFF", "65535 bytes per sector!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The case's index in `cases` gives each bad image its own file name.
    const ImageSpec bad = platform::testing::make_floppy(folder_.file("bad" + std::to_string(&c - cases) + ".img"));
    disk::testing::patch_volume(bad, c.offset, c.bytes);
    // D: is chosen as the source. The Enter answers the one alert, which comes before any range is
    // asked.
    const ProgramRun r = run("sector-copier", "key d\nkey Enter\n", {{"drive", "D=" + bad.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"),
              std::vector<std::string>{alert_detail(kTitle + "||Unusable boot sector:|" + c.message, "_Abort", 1)});
  }
}

}  // namespace
}  // namespace sector_tools::testing
