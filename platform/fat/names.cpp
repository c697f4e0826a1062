/*
 * Converts names between text and the blank-padded 11-byte short form, matches short names against
 * patterns, and applies the attribute rule for searches. convert splits the text at its first dot
 * and fills the 8-byte name part and the 3-byte extension part through fill_part. from_short_name
 * reverses this by trimming each part's trailing blanks.
 */
#include "platform/fat/names.h"

#include <string_view>

namespace platform::fat {
namespace {

bool valid_character(unsigned char c) {
  static constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";
  return c > 0x20 && c != 0x7F && kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
}

char raise(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Fills one part (name or extension) of the 11-byte form; FALSE when it holds a bad
// character or is too long.
bool fill_part(std::string_view part, char* out, size_t width, bool wildcards) {
  size_t at = 0;
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (wildcards && c == '*') {
      while (at < width) out[at++] = '?';
      return i + 1 == part.size();
    }
    // A ninth name character or fourth extension character fails here rather than being cut off.
    if (at == width) return false;
    if (!(wildcards && c == '?') && !valid_character(static_cast<unsigned char>(c))) return false;
    out[at++] = raise(c);
  }
  return true;
}

bool convert(std::string_view text, ShortName& out, bool wildcards) {
  out.fill(' ');
  // Dot names are handled before splitting, since "." would otherwise split into an empty name.
  if (text == "." || text == "..") {
    for (size_t i = 0; i < text.size(); ++i) out[i] = '.';
    return true;
  }
  const size_t dot = text.find('.');
  const std::string_view name = text.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // "A.B.C" fails because its extension "B.C" still holds a dot, and ".TXT" fails for its empty
  // name.
  if (name.empty() || extension.find('.') != std::string_view::npos) return false;
  return fill_part(name, out.data(), 8, wildcards) && fill_part(extension, out.data() + 8, 3, wildcards);
}

std::string trimmed(const char* p, size_t n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(p, n);
}

}  // namespace

bool to_short_name(std::string_view name, ShortName& out) { return convert(name, out, false); }
bool to_short_pattern(std::string_view pattern, ShortName& out) { return convert(pattern, out, true); }

std::string from_short_name(const ShortName& name) {
  std::string text = trimmed(name.data(), 8);
  const std::string extension = trimmed(name.data() + 8, 3);
  if (!extension.empty()) text += "." + extension;
  return text;
}

bool matches(const ShortName& pattern, const ShortName& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

bool attribute_matches(uint8_t entry_attributes, uint8_t mask) {
  if (entry_attributes & kAttrVolumeLabel) return (mask & kAttrVolumeLabel) != 0;
  if (mask == kAttrVolumeLabel) return false;
  // For example, a hidden directory (12h) under mask 10h leaves 02h, so it is not found.
  return (entry_attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

}  // namespace platform::fat
