// sector-wipe end to end: each fill byte over a range, judged on the image bytes; the
// question; a write-protected disk; and the ways out before the writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/test_support.h"
#include "sector-tools/test_support.h"

namespace sector_tools::testing {
namespace {

using platform::testing::read_file;
using disk::testing::alert_detail;

// This must equal the program_title the program puts at the head of every alert.
const std::string kTitle = "Sector Wipe v2.0";

// The expected question alert for a range. result is the button number given back: 1 Clear, 2
// Zero, 3 Abort, 0 Esc.
std::string question(int64_t start, int64_t end, int result) {
  return alert_detail(kTitle + "||from sector " + std::to_string(start) + " to " + std::to_string(end) + "?  ",
                      "_Clear|_Zero|_Abort", result);
}

class SectorWipe : public SectorToolsTest {};

TEST_F(SectorWipe, EachFillByteCoversExactlyTheRange) {
  struct Case {
    const char* answer;
    int result;
    char fill;
    int64_t start, end;
  };
  // Sector 0 last: nothing protects the boot sector, and the disk is unusable afterwards.
  const Case cases[] = {{"c", 1, '\xF6', 10, 20}, {"z", 2, '\0', 33, 36}, {"z", 2, '\0', 2879, 2879},
                        {"Enter", 1, '\xF6', 0, 0}};
  // All cases run on the same image one after another, so each case takes its own "before"
  // snapshot.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " " + c.answer);
    const std::string before = read_file(floppy_.path);
    // "key a" picks drive A, range_keys answers both prompts, and the last key answers the
    // question. The Enter case expects button 1, Clear.
    const ProgramRun r = run("sector-wipe", "key a\n" + range_keys(c.start, c.end) + "key " + c.answer + "\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{question(c.start, c.end, c.result)});
    const std::string after = read_file(floppy_.path);
    // The range is turned into byte offsets at 512 bytes a sector. For 33..36, from = 16896 and n
    // = 2048.
    const size_t from = static_cast<size_t>(c.start) * 512, n = static_cast<size_t>(c.end - c.start + 1) * 512;
    EXPECT_EQ(after.substr(from, n), std::string(n, c.fill));
    // Bytes before and after the range must come out unchanged, so the wipe is checked to stop
    // exactly at both ends.
    EXPECT_EQ(after.substr(0, from), before.substr(0, from));
    EXPECT_EQ(after.substr(from + n), before.substr(from + n));
  }
}

TEST_F(SectorWipe, AWriteProtectedDiskStopsAtTheFirstSector) {
  const std::string before = read_file(floppy_.path);
  // The readonly option makes A write-protected. Zero answers the question and Enter dismisses the
  // fault alert.
  const ProgramRun r = run("sector-wipe", "key a\n" + range_keys(5, 9) + "key z\nkey Enter\n", {{"readonly", "A"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            (std::vector<std::string>{question(5, 9, 2), alert_detail(kTitle + "||Write-protect fault!|Write-protect error!",
                                                                      "_Abort", 1)}));
  // The first write already fails, so the whole image must be identical.
  EXPECT_EQ(read_file(floppy_.path), before);
}

TEST_F(SectorWipe, EveryWayOutBeforeTheWritesLeavesTheDiskAlone) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;
  };
  // check_number's refusal, with its single button written without a hot-key mark.
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "Abort", 1);
  // "empty END" clears the END field with Esc and confirms it empty. "END past the end" uses 2880,
  // one past the floppy's last sector, 2879.
  const Case cases[] = {
      {"chooser cancelled", "key Esc\n", {}},
      {"empty END", "key a\nkey Esc\ntype 3\nkey Enter\nkey Esc\nkey Enter\n", {}},
      {"END past the end", "key a\n" + range_keys(3, 2880) + "key Enter\n", {out_of_range}},
      {"Abort", "key a\n" + range_keys(3, 4) + "key a\n", {question(3, 4, 3)}},
      {"Esc", "key a\n" + range_keys(3, 4) + "key Esc\n", {question(3, 4, 0)}},
  };
  const std::string before = read_file(floppy_.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("sector-wipe", c.script);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    // Even on these early exits, the run must still reach the program's closing steps.
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(read_file(floppy_.path), before);
  }
}

// The window's close at each field and alert: the answer to that one is honoured (the
// question's button wipes what it named), and nothing follows it, whatever the keys after
// it would have answered.
TEST_F(SectorWipe, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;  // the one that held the close last
    char fill;                        // what sectors 2000 to 2010 hold afterwards; 0: as before
    RunOptions options;
  };
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "Abort", 1);
  const std::string protect = alert_detail(kTitle + "||Write-protect fault!|Write-protect error!", "_Abort", 1);
  // Keys that would wipe 2000..2010 with Clear if the program kept reading input after the close.
  const std::string then_clear = range_keys(2000, 2010) + "key c\n";
  const Case cases[] = {
      {"START", "key a\nclose\n" + then_clear, {}, 0, {}},
      {"END", "key a\nkey Esc\ntype 2000\nkey Enter\nclose\nkey Esc\ntype 2010\nkey Enter\nkey c\n", {}, 0, {}},
      {"Out of Range", "key a\n" + range_keys(2000, 2880) + "close\nkey Enter\n" + then_clear, {out_of_range}, 0, {}},
      {"the question, Clear", "key a\n" + range_keys(2000, 2010) + "close\nkey c\n" + then_clear,
       {question(2000, 2010, 1)}, '\xF6', {}},
      {"the question, Abort", "key a\n" + range_keys(2000, 2010) + "close\nkey a\n" + then_clear,
       {question(2000, 2010, 3)}, 0, {}},
      {"the write-protect alert", "key a\n" + range_keys(2000, 2010) + "key c\nclose\nkey Enter\n" + then_clear,
       {question(2000, 2010, 1), protect}, 0, {{"readonly", "A"}}},
  };
  const std::string before = read_file(floppy_.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is restored before each case, since the Clear case changes it.
    platform::testing::write_file(floppy_.path, before);
    const ProgramRun r = run("sector-wipe", c.script, c.options);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);  // the closing steps ran: text mode
    std::string expected = before;
    // 11 sectors from byte 2000 × 512 = 1024000 filled with F6h, which is what 2000..2010 with
    // Clear writes.
    if (c.fill) expected.replace(2000 * 512, 11 * 512, 11 * 512, c.fill);
    EXPECT_EQ(read_file(floppy_.path), expected);
  }
}

TEST_F(SectorWipe, UnusableBootSectorsAreRefusedBeforeTheQuestion) {
  for (const auto& [bytes, shown] : {std::pair<std::string, std::string>{std::string("\0\0", 2), "0"},
                                     {std::string("\0\x20", 2), "8192"}, {"\xFF\xFF", "65535"}}) {
    SCOPED_TRACE(shown);
    // Offset 0x0B holds the little-endian bytes-per-sector field, so "\0\x20" reads as 8192. All
    // three values fall outside the accepted sizes.
    disk::testing::patch_volume(floppy_, 0x0B, bytes);
    const std::string before = read_file(floppy_.path);
    // The answers a wipe that went on would take: the alert, the range and Clear.
    const ProgramRun r = run("sector-wipe", "key a\nkey Enter\n" + range_keys(1, 2) + "key c\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{alert_detail(
                                      kTitle + "||Unusable boot sector:|" + shown + " bytes per sector!", "_Abort", 1)});
    // The refusal comes before any write.
    EXPECT_EQ(read_file(floppy_.path), before);
  }
}

}  // namespace
}  // namespace sector_tools::testing
