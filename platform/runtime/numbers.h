// The number syntax of typed texts, and numbers shown as text.
//
// A number in a text is, after leading blanks: a decimal number with an optional sign,
// decimal point and exponent (E or D, either case, with an optional sign); or "$" or "&H"
// followed by hexadecimal digits (either case); or "%" or "&X" followed by binary digits;
// or "&O" followed by octal digits. Whatever follows the number is ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How many leading characters of text form a number, the skipped leading blanks
// included; 0 when the text does not start with a number.
int numeric_prefix_length(std::string_view text);

// The value of the number at the start of text, 0 when there is none.
double text_to_number(std::string_view text);

// A real truncated toward zero into a 32-bit integer; values beyond the 32-bit range
// saturate at its ends, so that they stay outside every smaller range.
int32_t truncate_to_int32(double value);

// A real as text: up to 15 significant digits, trailing zeros removed, no decimal point
// for whole values, "-" before negatives, no leading blank; very large or small values
// in exponent form ("1E+20").
std::string real_text(double value);

// The decimal text of value right-aligned in width characters: blanks on the left; a
// longer text keeps only its last width characters.
std::string right_aligned(long long value, int width);

// The value in upper-case hexadecimal without leading zeros ("1F", "0"); a negative value
// as its 32-bit two's complement ("FFFFFFFF").
std::string hex_text(int32_t value);

// The texts of a byte from tables: two upper-case hexadecimal digits ("0A"), and three
// decimal digits with leading zeros ("010").
namespace byte_texts {
// The 256 texts of `width` characters each, one after the other.
template <int width>
using Table = std::array<char, 256 * width>;
constexpr Table<2> make_hex() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  Table<2> texts{};
  for (int b = 0; b < 256; ++b) {
    texts[2 * b] = kDigits[b >> 4];
    texts[2 * b + 1] = kDigits[b & 15];
  }
  return texts;
}
constexpr Table<3> make_decimal() {
  Table<3> texts{};
  for (int b = 0; b < 256; ++b) {
    texts[3 * b] = static_cast<char>('0' + b / 100);
    texts[3 * b + 1] = static_cast<char>('0' + b / 10 % 10);
    texts[3 * b + 2] = static_cast<char>('0' + b % 10);
  }
  return texts;
}
inline constexpr Table<2> kHex = make_hex();
inline constexpr Table<3> kDecimal = make_decimal();
}  // namespace byte_texts

inline std::string_view byte_hex(uint8_t value) { return {&byte_texts::kHex[2 * size_t{value}], 2}; }
inline std::string_view byte_decimal(uint8_t value) { return {&byte_texts::kDecimal[3 * size_t{value}], 3}; }

// The texts of `count` bytes, hexadecimal or decimal as above, put into `out`: each one
// `stride` characters after the one before (the characters between are left as they are).
void put_byte_texts(char* out, const uint8_t* bytes, size_t count, bool hex, size_t stride);

// The low `digits` hexadecimal digits of value, upper case, with leading zeros.
std::string hex_digits(uint32_t value, int digits);

}  // namespace platform
