// The number syntax of typed texts, numbers as text, the string limit and error lines.
#include "platform/runtime/numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/texts.h"

namespace platform {
namespace {

// Each case gives the expected prefix length and value. "1E+2x" stops before the x (length 4,
// value 100), while "1e" has no exponent digits, so only the "1" counts. The blanks of "  42"
// count toward its length of 4, and "5." keeps its point (length 2). "$", "$G", "&o8" and "%2"
// give 0 because no digit of the right base follows the prefix.
TEST(NumericPrefix, LengthAndValue) {
  struct Case {
    const char* text;
    int length;
    double value;
  };
  const Case cases[] = {
      {"", 0, 0},          {"$", 0, 0},          {"abc", 0, 0},        {"12abc", 2, 12},
      {"  42", 4, 42},     {"-17", 3, -17},      {"+5", 2, 5},         {"3.9", 3, 3.9},
      {"-0.5", 4, -0.5},   {".5", 2, 0.5},       {"5.", 2, 5},         {".", 0, 0},
      {"-", 0, 0},         {"1E3", 3, 1000},     {"2d2", 3, 200},      {"1e", 1, 1},
      {"1E+2x", 4, 100},   {"$1F", 3, 31},       {"$1fz", 3, 31},      {"$G", 0, 0},
      {"&H10", 4, 16},     {"&hff", 4, 255},     {"%101", 4, 5},       {"&X11", 4, 3},
      {"&O17", 4, 15},     {"&o8", 0, 0},        {"%2", 0, 0},         {"$FFFFFFFF", 9, 4294967295.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numeric_prefix_length(c.text), c.length);
    EXPECT_DOUBLE_EQ(text_to_number(c.text), c.value);
  }
}

// Truncation goes toward zero, so -2.7 becomes -2 and -0.5 becomes 0; plus and minus 1e12 saturate
// at the two ends of the 32-bit range.
TEST(NumericPrefix, TruncationTowardZeroSaturatesOutsideThirtyTwoBits) {
  EXPECT_EQ(truncate_to_int32(3.9), 3);
  EXPECT_EQ(truncate_to_int32(-0.5), 0);
  EXPECT_EQ(truncate_to_int32(-2.7), -2);
  EXPECT_EQ(truncate_to_int32(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(truncate_to_int32(-1e12), std::numeric_limits<int32_t>::min());
}

// 1/3 shows the limit of 15 significant digits, and 12.50 shows the trailing zero dropped. 1e20 is
// large enough to switch to exponent form.
TEST(RealText, FifteenDigitsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},          {1474560, "1474560"},         {-2.5, "-2.5"},
                        {0.1, "0.1"},      {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
                        {1e20, "1E+20"},   {12.50, "12.5"}};
  for (const auto& c : cases) EXPECT_EQ(real_text(c.value), c.text) << c.value;
}

// 1234567890 has ten characters, so width 9 keeps the last nine ("234567890"); -5 is two
// characters, so width 3 adds one blank.
TEST(RightAligned, PadsOrKeepsTheLastCharacters) {
  EXPECT_EQ(right_aligned(1234, 9), "     1234");
  EXPECT_EQ(right_aligned(1234567890, 9), "234567890");
  EXPECT_EQ(right_aligned(-5, 3), " -5");
}

TEST(HexText, UpperCaseWithoutLeadingZeros) {
  EXPECT_EQ(hex_text(0), "0");
  EXPECT_EQ(hex_text(31), "1F");
  EXPECT_EQ(hex_text(0x10FFFF), "10FFFF");
  // -1 shows as its 32-bit two's complement.
  EXPECT_EQ(hex_text(-1), "FFFFFFFF");
}

TEST(ByteTexts, EveryByteAsTwoHexAndThreeDecimalDigits) {
  for (int b = 0; b < 256; ++b) {
    char hex[3], decimal[4];
    // snprintf with %02X and %03d gives reference texts for all 256 bytes to compare with the
    // tables.
    std::snprintf(hex, sizeof hex, "%02X", b);
    std::snprintf(decimal, sizeof decimal, "%03d", b);
    EXPECT_EQ(byte_hex(static_cast<uint8_t>(b)), hex);
    EXPECT_EQ(byte_decimal(static_cast<uint8_t>(b)), decimal);
  }
  EXPECT_EQ(hex_digits(0x1F, 6), "00001F");
  // Only the low six hexadecimal digits of 0x12345678 are kept.
  EXPECT_EQ(hex_digits(0x12345678, 6), "345678");
}

TEST(Texts, CaseConversionOfCodePage437) {
  EXPECT_EQ(to_lower_437("README.TXT"), "readme.txt");
  EXPECT_EQ(to_upper_437("c:\\dumps\\x.txt"), "C:\\DUMPS\\X.TXT");
  const std::string capitals = "\x80\x9A\x90\x8E\x8F\x92\x99\xA5";
  const std::string smalls = "\x87\x81\x82\x84\x86\x91\x94\xA4";
  // The two strings list the eight accented pairs in the same order, so each pair is checked in
  // both directions.
  EXPECT_EQ(to_lower_437(capitals), smalls);
  EXPECT_EQ(to_upper_437(smalls), capitals);
  EXPECT_EQ(to_lower_437("\xE1\xB0"), "\xE1\xB0");  // other bytes stay
}

TEST(Texts, SortMovesTheCompanionAndKeepsTheTail) {
  std::vector<std::string> names = {"b", "\xE0", "a", "ab", "A", "z"};
  std::vector<int> tags = {1, 2, 3, 4, 5, 6};
  // With n = 5 only the first five names are sorted, so "z" and its tag 6 stay last. Bytes compare
  // as unsigned values, so "A" comes before "a", "\xE0" comes after "b", and the prefix "a"
  // precedes "ab". Each tag follows its name.
  sort_with_companion(names, tags, 5);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "ab", "b", "\xE0", "z"}));
  EXPECT_EQ(tags, (std::vector<int>{5, 3, 4, 1, 2, 6}));
}

TEST(Strings, ThirtyTwoThousandSevenHundredSixtyBytesIsTheLongestString) {
  // The limit is 32761, and a length equal to it already fails, so 32760 is the longest string. A
  // 32000-byte string plus 761 bytes reaches exactly 32761 and must throw.
  EXPECT_EQ(make_string(32760).size(), 32760u);
  try {
    make_string(32761);
    FAIL() << "no error 14";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.number(), 14);
  }
  ByteString s = make_string(32000);
  EXPECT_THROW(append_checked(s, make_string(761)), UnhandledError);
}

TEST(Errors, LineAndExitCode) {
  EXPECT_EQ(error_line(62), "Error  062");
  EXPECT_EQ(error_line(-3), "Error -003");
  // The expected exit codes map a negative error number to 256 plus that number (-3 to 253).
  EXPECT_EQ(exit_code_for(62), 62);
  EXPECT_EQ(exit_code_for(-3), 253);
  EXPECT_EQ(exit_code_for(-2), 254);
}

}  // namespace
}  // namespace platform
