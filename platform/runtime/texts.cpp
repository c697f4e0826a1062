/*
 * Changes the letter case of code page 437 texts byte by byte. ASCII letters shift by 32, and the
 * accented letters swap through one table of capital and small pairs. Both directions read that
 * same table, so each reverses the other.
 */
#include "platform/runtime/texts.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// Capital and small form of the accented letters of code page 437 that have both.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kAccented = {{
    {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
    {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
}};

}  // namespace

std::string to_lower_437(std::string text) {
  for (char& ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') ch = static_cast<char>(c + 32);
    // The lookup tests the original byte c, not the already changed ch, so a byte is matched at
    // most once.
    for (const auto& [upper, lower] : kAccented)
      if (c == upper) ch = static_cast<char>(lower);
  }
  return text;
}

std::string to_upper_437(std::string text) {
  for (char& ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') ch = static_cast<char>(c - 32);
    for (const auto& [upper, lower] : kAccented)
      if (c == lower) ch = static_cast<char>(upper);
  }
  return text;
}

}  // namespace platform
