// DOS 8.3 names in the 11-byte form of a directory entry (8 name bytes and 3 extension
// bytes, blank-padded, no dot), search patterns in the same form, and the DOS rule of
// which attributes a search finds. Shared by the FAT driver and the host-directory drives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fat {

using ShortName = std::array<char, 11>;

// Attribute bits of a directory entry.
inline constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolumeLabel = 0x08,
                         kAttrDirectory = 0x10, kAttrArchive = 0x20;

// A name as DOS takes it: at most 8 characters, optionally a dot and at most 3 more,
// letters in upper case (a to z are raised), no blank, control character or any of
// " * + , . / : ; < = > ? [ \ ] |. "." and ".." are names too. FALSE when it does not fit.
bool to_short_name(std::string_view name, ShortName& out);
// The same, but "*" and "?" allowed: "*" fills the rest of its part with "?".
bool to_short_pattern(std::string_view pattern, ShortName& out);
// NAME.EXT (no dot without an extension; trailing blanks of each part dropped).
std::string from_short_name(const ShortName& name);
// TRUE when the name fits the pattern ("?" matches any byte, blanks included).
bool matches(const ShortName& pattern, const ShortName& name);
// Whether a search with the attribute mask finds an entry: the volume label only when
// the mask holds 08h; with a mask of exactly 08h nothing else; otherwise hidden, system
// and directory entries only when the mask holds their bits, every other entry always.
bool attribute_matches(uint8_t entry_attributes, uint8_t mask);

}  // namespace platform::fat
