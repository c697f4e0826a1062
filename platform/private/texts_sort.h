/*
 * Sorts the first n strings in ascending byte order and moves each companion entry with its
 * string, so the two vectors stay paired.
 */
#pragma once

#include <algorithm>
#include <numeric>

namespace platform {

template <typename T>
void sort_with_companion(std::vector<std::string>& texts, std::vector<T>& companion, int n) {
  // At most n entries take part, fewer when either vector is shorter; a negative n sorts nothing,
  // and later entries stay where they were.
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
