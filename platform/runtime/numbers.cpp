/*
 * Converts between numbers and text. scan_number skips leading blanks, picks a base from a $, %,
 * &H, &X or &O prefix or else scans a decimal, and yields both the characters taken and the value,
 * which numeric_prefix_length and text_to_number each return. The formatters turn reals, integers
 * and bytes into trimmed or fixed-width text.
 */
#include "platform/runtime/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

template <size_t width>
void put_texts(char* out, const uint8_t* bytes, size_t count, const char* table, size_t stride) {
  // Each byte picks an entry of width characters in the table; out moves on by stride for each
  // byte.
  for (size_t i = 0; i < count; ++i, out += stride) std::memcpy(out, table + width * bytes[i], width);
}


struct Scan {
  int length = 0;  // characters taken, leading blanks included; 0 = no number
  double value = 0;
};

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 is above every base, so any other character ends a digit run.
  return 99;
}

// Digits of one base after a prefix of `prefix_length` characters at `start`.
Scan scan_based(std::string_view text, size_t start, size_t prefix_length, int base) {
  size_t i = start + prefix_length;
  double value = 0;
  const size_t first = i;
  while (i < text.size() && digit_value(text[i]) < base) {
    value = value * base + digit_value(text[i]);
    ++i;
  }
  // A prefix with no digits after it, such as "&H" alone, is no number: length 0, value 0.
  if (i == first) return {};
  // The length is the index after the last digit, so it counts the blanks and the prefix too: "
  // $1F" gives length 5 and value 31.
  return {static_cast<int>(i), value};
}

size_t skip_digits(std::string_view text, size_t i) {
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

Scan scan_decimal(std::string_view text, size_t start) {
  size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t int_begin = i;
  i = skip_digits(text, i);
  bool digits = i > int_begin;
  if (i < text.size() && text[i] == '.') {
    const size_t frac_begin = i + 1;
    const size_t frac_end = skip_digits(text, frac_begin);
    if (digits || frac_end > frac_begin) {
      digits = true;
      i = frac_end;
    }
  }
  if (!digits) return {};
  std::string number(text.substr(start, i - start));
  // D is taken as an exponent mark like E and rewritten as e for strtod: "1.5D3" becomes "1.5e3",
  // value 1500, length 5.
  if (i < text.size() && std::strchr("EeDd", text[i]) && text[i] != '\0') {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t exp_end = skip_digits(text, j);
    // A mark with no digits after it is left unread, so "2E" scans as 2 with length 1.
    if (exp_end > j) {
      number += 'e';
      number += text.substr(i + 1, exp_end - i - 1);
      i = exp_end;
    }
  }
  return {static_cast<int>(i), std::strtod(number.c_str(), nullptr)};
}

bool starts_with_ci(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[at + k])) != prefix[k]) return false;
  return true;
}

Scan scan_number(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start >= text.size()) return {};
  if (text[start] == '$') return scan_based(text, start, 1, 16);
  if (text[start] == '%') return scan_based(text, start, 1, 2);
  if (starts_with_ci(text, start, "&H")) return scan_based(text, start, 2, 16);
  if (starts_with_ci(text, start, "&X")) return scan_based(text, start, 2, 2);
  if (starts_with_ci(text, start, "&O")) return scan_based(text, start, 2, 8);
  return scan_decimal(text, start);
}

}  // namespace

int numeric_prefix_length(std::string_view text) { return scan_number(text).length; }

double text_to_number(std::string_view text) { return scan_number(text).value; }

int32_t truncate_to_int32(double value) {
  // NaN gives 0; other values lose their fraction toward zero (-2.7 gives -2) and clamp to the
  // int32 range.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

std::string real_text(double value) {
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string text = buf;
  const auto e = text.find('E');
  std::string mantissa = text.substr(0, e);
  const std::string exponent = e == std::string::npos ? "" : text.substr(e);
  // Trailing fraction zeros and a bare point are cut from the mantissa only, never from the
  // exponent.
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + exponent;
}

std::string right_aligned(long long value, int width) {
  std::string text = std::to_string(value);
  if (width <= 0) return "";
  // A number wider than width keeps its rightmost characters: 12345 in width 3 gives "345".
  if (static_cast<int>(text.size()) >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

std::string hex_text(int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  std::string text;
  // The do loop writes at least one digit, so 0 gives "0"; a negative value shows its 32-bit two's
  // complement, -1 giving "FFFFFFFF".
  do {
    text.insert(text.begin(), kHexDigits[bits & 15]);
    bits >>= 4;
  } while (bits);
  return text;
}

void put_byte_texts(char* out, const uint8_t* bytes, size_t count, bool hex, size_t stride) {
  if (hex) put_texts<2>(out, bytes, count, byte_texts::kHex.data(), stride);
  else put_texts<3>(out, bytes, count, byte_texts::kDecimal.data(), stride);
}

std::string hex_digits(uint32_t value, int digits) {
  // Always exactly digits characters, padded with zeros and cut from the left: 0x1234 in 2 digits
  // gives "34", and a negative count gives an empty string.
  std::string text(static_cast<size_t>(std::max(digits, 0)), '0');
  for (auto at = text.rbegin(); at != text.rend(); ++at, value >>= 4) *at = kHexDigits[value & 15];
  return text;
}

}  // namespace platform
