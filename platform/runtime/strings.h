// Counted byte strings: any byte values, compared byte by byte as unsigned values with a
// prefix ordering before the longer string (std::string's comparison does exactly that).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

using ByteString = std::string;

// A string holds fewer than this many bytes; a longer one is error 14.
inline constexpr std::size_t kStringLimit = 32761;

// Raises error 14 when a string of `length` bytes would be too long.
void check_string_length(std::size_t length);

// A string of `count` copies of `fill`, checked against the string limit.
ByteString make_string(long long count, char fill = ' ');

// Appends to a string, checked against the string limit.
void append_checked(ByteString& target, const ByteString& tail);

}  // namespace platform
