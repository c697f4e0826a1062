// The three sector tools on a drive A: of more than 65535 sectors, whose requests carry a
// 16-bit sector number: a sector past that field fails with the disk error alert and no
// other sector is read or written in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/test_support.h"
#include "sector-tools/test_support.h"

namespace sector_tools::testing {
namespace {

using disk::testing::alert_detail;
using platform::testing::fsck_problems;
using platform::testing::read_file;

class LargeDiskOnA : public SectorToolsTest {
 protected:
  LargeDiskOnA() : blank_(platform::testing::make_floppy(folder_.file("b.img"), "BLANK")) {
    // 100352 sectors; sector 4464 (70000 less 65536) carries a mark that a request cut
    // to 16 bits would find.
    platform::testing::make_hard_disk(floppy_.path, 49, false);
    disk::testing::patch_volume(floppy_, 4464 * 512, std::string(512, 'X'));
  }
  ImageSpec blank_;
};

TEST_F(LargeDiskOnA, SectorsPastTheSixteenBitFieldFailAndNothingElseIsTouched) {
  struct Case {
    const char* name;
    const char* program;
    std::string title;
    std::string script;
    std::vector<std::string> alerts_before;  // then the failures
    int failures;
  };
  const std::string copier = "Sector Copier v2.0", wipe = "Sector Wipe v2.0", dump = "Sector Dump v2.0";
  const std::string insert_ab = alert_detail(copier + "||Insert SOURCE disk in Drive A|  DESTINATION disk in Drive B!",
                                             "_Cont|_Abort", 1);
  const std::string insert_ba = alert_detail(copier + "||Insert SOURCE disk in Drive B|  DESTINATION disk in Drive A!",
                                             "_Cont|_Abort", 1);
  const Case cases[] = {
      {"dump to a file", "sector-dump", dump,
       "key h\nkey d\nkey a\n" + range_keys(70000, 70001) + "key Enter\ntype big.txt\nkey Enter\n", {}, 1},
      {"copy from A:", "sector-copier", copier,
       "key a\n" + range_keys(70000, 70001) + "key b\nkey Esc\ntype 100\nkey Enter\nkey Enter\nkey Enter\n",
       {insert_ab}, 1},
      {"copy to A:", "sector-copier", copier,
       "key b\n" + range_keys(0, 1) + "key a\nkey Esc\ntype 70000\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n",
       {insert_ba}, 2},
      {"wipe", "sector-wipe", wipe, "key a\n" + range_keys(70000, 70002) + "key z\nkey Enter\n",
       {alert_detail(wipe + "||from sector 70000 to 70002?  ", "_Clear|_Zero|_Abort", 2)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a_before = read_file(floppy_.path), b_before = read_file(blank_.path);
    const ProgramRun r = run(c.program, c.script, {{"drive", "B=" + blank_.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> alerts = c.alerts_before;
    alerts.insert(alerts.end(), static_cast<size_t>(c.failures),
                  alert_detail(c.title + "||Bad address mark!|Unknown media type!", "_Abort", 1));
    EXPECT_EQ(r.details("alert"), alerts);
    EXPECT_EQ(read_file(floppy_.path), a_before);
    EXPECT_EQ(read_file(blank_.path), b_before);
  }
  // The dump holds the failed sector's number and none of the marked sector's bytes.
  const std::string dumped = saved_file("BIG.TXT");
  EXPECT_NE(dumped.find("Sector #70000"), std::string::npos);
  EXPECT_EQ(dumped.find("XXXXXXXX"), std::string::npos);
  EXPECT_EQ(fsck_problems(floppy_), "");
}

}  // namespace
}  // namespace sector_tools::testing
