// Text helpers of code page 437: case conversion and the array sort.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A to Z and the eight accented capitals of code page 437 that have a small form
// (80h, 9Ah, 90h, 8Eh, 8Fh, 92h, 99h, A5h) to their small forms, every other byte as it is.
std::string to_lower_437(std::string text);
// The reverse of to_lower_437.
std::string to_upper_437(std::string text);

// Sorts the first n texts ascending, byte by byte as unsigned values with a text before
// a longer one that begins with it, and moves the elements of `companion` along with
// them. Elements from n on stay where they are; n is clamped to the array sizes.
template <typename T>
void sort_with_companion(std::vector<std::string>& texts, std::vector<T>& companion, int n);

}  // namespace platform

#include "platform/private/texts_sort.h"
