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

// Exponent forms reach past 32 bits in seven characters: such a value is refused as the
// number check refuses it; up to 4294967295 it is converted whole.
TEST_F(HexDecConverter, ValuesPast32BitsAreOutOfRange) {
  struct Case {
    std::string typed;
    std::string alert;
  };
  const std::string out_of_range = alert_detail(kTitle + "||Out of Range ...", "Abort", 1);
  const Case cases[] = {
      {"1E10", out_of_range},
      {"9E9", out_of_range},
      {"1D10", out_of_range},
      {"5E9", out_of_range},
      {"4E9", alert_detail(kTitle + "||DECimal to HEX||4000000000 = $EE6B2800", "_OK!", 1)},
      {"2E9", alert_detail(kTitle + "||DECimal to HEX||2000000000 = $77359400", "_OK!", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProgramRun r = run("hexdec-converter", "type " + c.typed + "\nkey Enter\nkey Enter\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{c.alert});
  }
}

TEST_F(HexDecConverter, AnEmptyAnswerEndsWithABell) {
  const ProgramRun r = run("hexdec-converter", "type 12\nkey Esc\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.count("alert"), 0);
  EXPECT_EQ(r.count("bell"), 1);
  EXPECT_EQ(r.shot("final").height, 400);
}

// The window's close in the field: the text is taken, and no result is shown after it; in
// the result or a refusal, nothing follows either.
TEST_F(HexDecConverter, ACloseAtTheFieldOrAnAlertEndsTheProgramRightAfterIt) {
  expect_each_close_ends_the_program(
      "hexdec-converter",
      {{"the field", "close\ntype 65\nkey Enter\nkey Enter\n", {}},
       {"the result", "type 65\nkey Enter\nclose\nkey Enter\n",
        {alert_detail(kTitle + "||DECimal to HEX||65 = $41 (A)", "_OK!", 1)}},
       {"Out of Range", "type 1E10\nkey Enter\nclose\nkey Enter\n",
        {alert_detail(kTitle + "||Out of Range ...", "Abort", 1)}}});
}

}  // namespace
}  // namespace drive_reports::testing
