// Key words of a US PC keyboard, by name and by character.
#include <array>
#include <cctype>
#include <string>

#include "platform/bios/keyboard.h"

namespace platform {
namespace {

// One key of the character rows: its scan code, then the characters it types without and with
// Shift.
struct CharKey {
  uint8_t scan;
  char plain;
  char shifted;
};

// The keys that type a character: scan code, unshifted and shifted character.
constexpr std::array<CharKey, 47> kCharKeys = {{
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},
}};

// A key looked up by lowercase name, with its key word for each modifier. A 0 means there is no
// such combination.
struct NamedKey {
  const char* name;
  uint16_t plain, shift, ctrl, alt;
};

// Keys by name: their words alone and with Shift, Ctrl and Alt (0 = no such key word).
constexpr std::array<NamedKey, 33> kNamedKeys = {{
    {"enter", 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {"esc", 0x011B, 0x011B, 0x011B, 0},
    {"backspace", 0x0E08, 0x0E08, 0x0E7F, 0},
    {"tab", 0x0F09, 0x0F00, 0, 0},
    {"space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"up", 0x4800, 0x4800, 0x8D00, 0},
    {"down", 0x5000, 0x5000, 0x9100, 0},
    {"left", 0x4B00, 0x4B00, 0x7300, 0},
    {"right", 0x4D00, 0x4D00, 0x7400, 0},
    {"pgup", 0x4900, 0x4900, 0x8400, 0},
    {"pgdn", 0x5100, 0x5100, 0x7600, 0},
    {"home", 0x4700, 0x4700, 0x7700, 0},
    {"end", 0x4F00, 0x4F00, 0x7500, 0},
    {"ins", 0x5200, 0x5200, 0x9200, 0},
    {"del", 0x5300, 0x5300, 0x9300, 0},
    {"f1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"f2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"f3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"f4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"f5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"f6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"f7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"f8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"f9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"f10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"f11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"f12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"kp+", 0x4E2B, 0x4E2B, 0, 0},
    {"kp-", 0x4A2D, 0x4A2D, 0, 0},
    {"kp*", 0x372A, 0x372A, 0, 0},
    {"kp/", 0x352F, 0x352F, 0, 0},
    {"kpenter", 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {"kp.", 0x532E, 0x532E, 0, 0},
}};

// Scan codes of the keypad digits 0 to 9 (with Num Lock they type the digit).
constexpr std::array<uint8_t, 10> kKeypadScan = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Byte-wise lowercase used for matching names and prefixes, so "PgDn" and "pgdn" are equal.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Searches kCharKeys for c as either its plain or its shifted character, and the first matching
// entry decides. Modifiers take precedence in the order Alt, then Ctrl, then Shift.
std::optional<uint16_t> char_key_word(char c, bool shift, bool ctrl, bool alt) {
  for (const auto& k : kCharKeys) {
    const bool is_plain = k.plain == c, is_shifted = k.shifted == c;
    if (!is_plain && !is_shifted) continue;
    const bool letter = std::isalpha(static_cast<unsigned char>(k.plain));
    const uint16_t scan = static_cast<uint16_t>(k.scan << 8);
    if (alt) {
      if (letter) return scan;
      // The digit row and the - and = keys (scan 02h to 0Dh) map to 78h to 83h: Alt+1 gives 02h +
      // 76h = 78h. With Alt, other punctuation gives nothing.
      if (k.scan >= 0x02 && k.scan <= 0x0D) return static_cast<uint16_t>((k.scan + 0x76) << 8);  // Alt+1 = 7800h
      return std::nullopt;
    }
    if (ctrl) {
      // Ctrl with a letter gives its position in the alphabet as the character, for either case:
      // 'A' gives 1, so the word is 1E01h.
      if (letter) return static_cast<uint16_t>(scan | (std::tolower(static_cast<unsigned char>(c)) - 'a' + 1));
      return std::nullopt;
    }
    // A character that is itself a shifted one ('A', '!') types shifted even without Shift.
    // Shift+a gives 1E41h.
    const char typed = (shift || is_shifted) ? k.shifted : k.plain;
    return static_cast<uint16_t>(scan | static_cast<uint8_t>(typed));
  }
  return std::nullopt;
}

}  // namespace

// Control characters with keys of their own are mapped directly. Any other character below 128
// that is missing from the table falls through to the bare value below.
uint16_t key_word_for_char(unsigned char c) {
  switch (c) {
    case '\r': return keys::kEnter;
    case '\t': return keys::kTab;
    case 8: return keys::kBackspace;
    case 27: return keys::kEsc;
    case ' ': return 0x3920;
    default: break;
  }
  // Characters of 128 and above skip the table because they have no key of their own.
  if (c < 128) {
    if (auto w = char_key_word(static_cast<char>(c), false, false, false)) return *w;
  }
  return c;  // typed through Alt and the keypad: no scan code
}

std::optional<uint16_t> key_word_for_name(std::string_view name) {
  bool shift = false, ctrl = false, alt = false;
  std::string rest(name);
  for (;;) {
    const std::string l = lower(rest);
    // Prefixes are stripped without regard to case, in any order and repeatedly. The size check
    // keeps a bare "Alt+" as the name itself, so it is not emptied.
    if (l.rfind("shift+", 0) == 0 && rest.size() > 6) { shift = true; rest.erase(0, 6); }
    else if (l.rfind("ctrl+", 0) == 0 && rest.size() > 5) { ctrl = true; rest.erase(0, 5); }
    else if (l.rfind("alt+", 0) == 0 && rest.size() > 4) { alt = true; rest.erase(0, 4); }
    else break;
  }
  if (rest.empty()) return std::nullopt;
  // A single character is matched as written, so "a" and "A" differ. "Shift+Tab" reaches the table
  // below with rest "Tab", giving 0F00h.
  if (rest.size() == 1) {
    if (auto w = char_key_word(rest[0], shift, ctrl, alt)) return w;
    return std::nullopt;
  }
  const std::string l = lower(rest);
  // "KP8" gives scan kKeypadScan[8] = 48h and character '8', so the word is 4838h. Modifiers are
  // ignored here.
  if (l.size() == 3 && l.rfind("kp", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[2]))) {
    const int d = l[2] - '0';
    return static_cast<uint16_t>((kKeypadScan[d] << 8) | ('0' + d));
  }
  for (const auto& k : kNamedKeys) {
    if (l != k.name) continue;
    // Alt wins over Ctrl, which wins over Shift. "Alt+F4" gives 6B00h, and "Alt+Tab" finds 0 and
    // so gives nothing.
    const uint16_t w = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
    if (w == 0) return std::nullopt;
    return w;
  }
  return std::nullopt;
}

}  // namespace platform
