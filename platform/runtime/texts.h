// Text helpers of code page 437: case conversion and the array sort.
#pragma once

#include <algorithm>
#include <numeric>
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
void sort_with_companion(std::vector<std::string>& texts, std::vector<T>& companion, int n) {
  const size_t count = std::min({static_cast<size_t>(std::max(n, 0)), texts.size(), companion.size()});
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });
  std::vector<std::string> sorted_texts(count);
  std::vector<T> sorted_companion(count);
  for (size_t i = 0; i < count; ++i) {
    sorted_texts[i] = std::move(texts[order[i]]);
    sorted_companion[i] = std::move(companion[order[i]]);
  }
  std::move(sorted_texts.begin(), sorted_texts.end(), texts.begin());
  std::move(sorted_companion.begin(), sorted_companion.end(), companion.begin());
}

}  // namespace platform
