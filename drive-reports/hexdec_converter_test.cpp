// hexdec-converter end to end: conversions in both directions, the character of small
// values, the longest answers, refused keys and the empty answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/test_support.h"
#include "drive-reports/test_support.h"
#include "toolbox/test_support.h"

namespace drive_reports::testing {
namespace {

using disk::testing::alert_detail;

const std::string kTitle = "Hex/Dec Converter v2.0";

class HexDecConverter : public DriveReportsTest {};

TEST_F(HexDecConverter, ConvertsEitherWay) {
  struct Case {
    std::string typed;
    std::string message;  // after the title and the empty line
    int bells;  // a key outside the field's characters rings twice, a key past its end once
  };
  const Case cases[] = {
      {"$ff", "HEX to DECimal||$FF = 255 (\xFF)", 0},
      {"65", "DECimal to HEX||65 = $41 (A)", 0},
      {"1A", "DECimal to HEX||1 = $1 (\x01)", 0},  // only the leading number counts
      {"$", std::string("HEX to DECimal||$ = 0 (\0)", 25), 0},
      {"$FFFFFF", "HEX to DECimal||$FFFFFF = 16777215", 0},
      {"9999999", "DECimal to HEX||9999999 = $98967F", 0},
      {"12345678", "DECimal to HEX||1234567 = $12D687", 1},  // seven characters at most
      {"-g1h2", "DECimal to HEX||12 = $C (\x0C)", 6},      // keys outside hex digits and "$"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProgramRun r = run("hexdec-converter", "shot prompt\ntype " + c.typed + "\nkey Enter\nshot result\nkey Enter\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{alert_detail(kTitle + "||" + c.message, "_OK!", 1)});
    EXPECT_EQ(r.count("bell"), c.bells);
    EXPECT_EQ(r.shot("final").height, 400);
  }
}

TEST_F(HexDecConverter, AnEmptyAnswerEndsWithABell) {
  const ProgramRun r = run("hexdec-converter", "type 12\nkey Esc\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.count("alert"), 0);
  EXPECT_EQ(r.count("bell"), 1);
  EXPECT_EQ(r.shot("final").height, 400);
}

}  // namespace
}  // namespace drive_reports::testing
