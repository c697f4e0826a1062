// cluster-converter end to end: conversions at the boundaries of a floppy (one sector a
// cluster) and a FAT16 disk (four), judged against the layout minfo reports, and the
// refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/test_support.h"
#include "drive-reports/test_support.h"
#include "toolbox/test_support.h"

namespace drive_reports::testing {
namespace {

using disk::testing::alert_detail;

const std::string kTitle = "Tarnwel Converter";
const std::string kQuestion = alert_detail(kTitle + "||Cluster \x1D Sector|Input ...", "_Cluster|_Sector", 1);

// The first data sector as minfo describes the volume.
long long data_start(const ImageSpec& image) {
  auto f = disk::testing::minfo_fields(image);
  auto number = [](const std::string& v) { return std::stoll(v.substr(0, v.find(' '))); };
  return number(f["reserved (boot) sectors"]) + number(f["fats"]) * number(f["sectors per fat"]) +
         number(f["max available root directory slots"]) / 16;
}

// The volume's sector count as minfo describes it.
long long total_sectors(const ImageSpec& image) {
  auto f = disk::testing::minfo_fields(image);
  const long long small = f["small size"].empty() ? 0 : std::stoll(f["small size"]);
  return small != 0 ? small : std::stoll(f["big size"]);
}

std::string cluster_result(const std::string& answer, long long sector) {
  return alert_detail(kTitle + "|| Cluster \x1A Sector|" + std::string(8 - answer.size(), ' ') + answer + " \x1A " +
                          std::to_string(sector),
                      "_OK!", 1);
}

std::string sector_result(const std::string& answer, long long cluster) {
  return alert_detail(kTitle + "|| Sector \x1A Cluster|" + std::string(7 - answer.size(), ' ') + answer + " \x1A " +
                          std::to_string(cluster),
                      "_OK!", 1);
}

struct Conversion {
  const char* choice;  // the key at the Cluster/Sector question
  std::string answer;
  std::string result;  // the last alert
};

class ClusterConverter : public DriveReportsTest {
 protected:
  // Runs the conversions on drive `letter`; `insert` when it is removable.
  void check(char letter, bool insert, const std::vector<Conversion>& conversions, const RunOptions& options = {}) {
    for (const Conversion& c : conversions) {
      SCOPED_TRACE(std::string(c.choice) + " " + c.answer);
      const ProgramRun r = run("cluster-converter",
                               std::string("key ") + letter + "\n" + (insert ? "key Enter\n" : "") + "key " + c.choice +
                                   "\nshot prompt\ntype " + c.answer + "\nkey Enter\nkey Enter\n",
                               options);
      EXPECT_EQ(r.exit_code, 0) << r.output;
      std::vector<std::string> alerts = r.details("alert");
      if (insert) {
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.front(), alert_detail(kTitle + "||Insert a disk in Drive A!", "_Cont|_Abort", 1));
        alerts.erase(alerts.begin());
      }
      ASSERT_EQ(alerts.size(), 2u);
      EXPECT_EQ(alerts[0], std::string(c.choice) == "Esc" ? alert_detail(kTitle + "||Cluster \x1D Sector|Input ...",
                                                                         "_Cluster|_Sector", 0)
                                                           : std::string(c.choice) == "s"
                                                                 ? alert_detail(kTitle + "||Cluster \x1D Sector|Input ...",
                                                                                "_Cluster|_Sector", 2)
                                                                 : kQuestion);
      EXPECT_EQ(alerts[1], c.result);
      EXPECT_EQ(r.shot("final").height, 400);
    }
  }
};

TEST_F(ClusterConverter, FloppyBoundaries) {
  // 2880 sectors, data from sector 33, one sector a cluster: clusters 2 to 2848 accepted,
  // the last one in sector 2879.
  ASSERT_EQ(data_start(floppy_), 33);
  ASSERT_EQ(total_sectors(floppy_), 2880);
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "Abort", 1);
  check('a', true,
        {{"c", "2", cluster_result("2", 33)},
         {"c", "2848", cluster_result("2848", 2879)},
         {"s", "33", sector_result("33", 2)},
         {"s", "2879", sector_result("2879", 2848)},
         {"Esc", "1000", sector_result("1000", 969)},
         {"s", "32", out_of_range},
         {"s", "2880", out_of_range},
         {"c", "1", out_of_range},
         {"c", "2849", out_of_range}});
}

TEST_F(ClusterConverter, FourSectorClustersOfAHardDisk) {
  const ImageSpec hard = disk::testing::make_labelled_hard_disk(folder_.file("d.img"), 16, "0BADF00D", "HARDDISK");
  const long long first = data_start(hard);
  const std::string a = std::to_string(first), b = std::to_string(first + 3), c = std::to_string(first + 4);
  // The last cluster that ends on the disk is accepted, the next one is not.
  const long long last = (total_sectors(hard) - first) / 4 + 1;
  const long long last_start = first + 4 * (last - 2);
  ASSERT_LE(last_start + 3, total_sectors(hard) - 1);
  const std::string l = std::to_string(last), beyond = std::to_string(last + 1);
  check('d', false,
        {{"s", a, sector_result(a, 2)},
         {"s", b, sector_result(b, 2)},
         {"s", c, sector_result(c, 3)},
         {"c", "3", cluster_result("3", first + 4)},
         {"c", "8000", cluster_result("8000", first + 4 * 7998)},
         {"c", l, cluster_result(l, last_start)},
         {"c", beyond, alert_detail(kTitle + "||Out of Range ...", "Abort", 1)}},
        {{"drive", "D=" + hard.path}});
}

// Four sectors a cluster on the floppy: its 2847 data sectors hold 711 whole clusters (2
// to 712, the last in sectors 2873-2876); the sectors behind them lie in no cluster and are
// refused as the range check refuses, the prompt naming the last sector that is in one.
TEST_F(ClusterConverter, APartialClusterAtTheEndLiesInNoCluster) {
  disk::testing::patch_volume(floppy_, 0x0D, "\x04");
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "Abort", 1);
  check('a', true,
        {{"s", "2876", sector_result("2876", 712)},
         {"s", "2877", out_of_range},
         {"s", "2879", out_of_range},
         {"c", "712", cluster_result("712", 2873)},
         {"c", "713", out_of_range}});
  const ProgramRun r = run("cluster-converter", "key a\nkey Enter\nkey s\nshot prompt\nkey Esc\n");
  EXPECT_TRUE(toolbox::testing::picture_shows_text(r.shot("prompt"), 8, 448, "Enter Sector number (33-2876): ", 14, 0));
}

// A 16-bit volume with four reserved sectors and no "FAT" signature converts with its
// own layout once it holds a file, and is refused as empty before that.
TEST_F(ClusterConverter, WithoutTheSignatureOnlyAnEmptyDiskIsRefused) {
  const ImageSpec image = disk::testing::make_volume(folder_.file("d.img"), 16, 4);
  disk::testing::patch_volume(image, 0x36, std::string(8, ' '));
  const RunOptions with_d = {{"drive", "D=" + image.path}};
  const ProgramRun r = run("cluster-converter", "key d\nkey Enter\n", with_d);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{alert_detail(
                                    kTitle + " - Cluster/Sector||*unknown* - disk probably empty!", "_Abort", 1)});
  platform::testing::write_file(folder_.file("one.txt"), "one cluster");
  platform::testing::mcopy_in(image, folder_.file("one.txt"), "ONE.TXT");
  const long long first = data_start(image);
  check('d', false, {{"c", "3", cluster_result("3", first + 4)}}, with_d);
}

TEST_F(ClusterConverter, RefusalsEndTheProgram) {
  const ImageSpec bad = platform::testing::make_floppy(folder_.file("b.img"));
  disk::testing::patch_volume(bad, 0x0D, std::string(1, '\0'));
  // 2880 reserved sectors: the data area would start behind the disk's end.
  const ImageSpec no_data = platform::testing::make_floppy(folder_.file("n.img"));
  disk::testing::patch_volume(no_data, 0x0E, std::string("\x40\x0B", 2));
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;
    int bells;
  };
  const std::string insert = kTitle + "||Insert a disk in Drive ";
  const Case cases[] = {
      {"chooser cancelled", "key Esc\n", {}, 0},
      {"Abort at the insert question", "key a\nkey a\n", {alert_detail(insert + "A!", "_Cont|_Abort", 2)}, 0},
      {"empty answer", "key a\nkey Enter\nkey c\nkey Enter\n", {alert_detail(insert + "A!", "_Cont|_Abort", 1), kQuestion},
       1},
      {"no sectors per cluster", "key b\nkey Enter\nkey Enter\n",
       {alert_detail(insert + "B!", "_Cont|_Abort", 1),
        alert_detail(kTitle + "||Unusable boot sector:|0 sectors per cluster!", "_Abort", 1)},
       1},
      {"no whole cluster", "key d\nkey Enter\n",
       {alert_detail(kTitle + "||Unusable boot sector:|2880 total sectors!", "_Abort", 1)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("cluster-converter", c.script, {{"drive", "B=" + bad.path}, {"drive", "D=" + no_data.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.count("bell"), c.bells);
    EXPECT_EQ(r.shot("final").height, 400);
  }
}

// The window's close at each field and alert: the answer is taken, and nothing more is
// asked or shown after it.
TEST_F(ClusterConverter, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  const std::string insert = alert_detail(kTitle + "||Insert a disk in Drive A!", "_Cont|_Abort", 1);
  const std::string answers = "key c\ntype 2\nkey Enter\nkey Enter\n";
  expect_each_close_ends_the_program(
      "cluster-converter",
      {{"the insert question", "key a\nclose\nkey Enter\n" + answers, {insert}},
       {"Cluster or Sector", "key a\nkey Enter\nclose\n" + answers, {insert, kQuestion}},
       {"the cluster number", "key a\nkey Enter\nkey c\nclose\ntype 2\nkey Enter\nkey Enter\n", {insert, kQuestion}},
       {"the result", "key a\nkey Enter\nkey c\ntype 2\nkey Enter\nclose\nkey Enter\n" + answers,
        {insert, kQuestion, cluster_result("2", 33)}},
       {"Out of Range", "key a\nkey Enter\nkey c\ntype 1\nkey Enter\nclose\nkey Enter\n" + answers,
        {insert, kQuestion, alert_detail(kTitle + "||Out of Range ...", "Abort", 1)}}});
}

}  // namespace
}  // namespace drive_reports::testing
