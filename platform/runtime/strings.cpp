/*
 * Builds and extends byte strings so that none reaches kStringLimit; a length that would reach it
 * raises error 14 through raise_error before any bytes are made or appended.
 */
#include "platform/runtime/strings.h"

#include "platform/runtime/errors.h"

namespace platform {

void check_string_length(std::size_t length) {
  if (length >= kStringLimit) raise_error(error::kStringTooLong);
}

ByteString make_string(long long count, char fill) {
  // A negative count gives an empty string, not an error.
  if (count < 0) count = 0;
  check_string_length(static_cast<std::size_t>(count));
  return ByteString(static_cast<std::size_t>(count), fill);
}

void append_checked(ByteString& target, const ByteString& tail) {
  check_string_length(target.size() + tail.size());
  target += tail;
}

}  // namespace platform
