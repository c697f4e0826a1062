#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/testing.h"

namespace platform {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

int error_of(void (*action)()) {
  try {
    action();
  } catch (const UnhandledError& e) {
    return e.number();
  }
  return 0;
}

void store_text(const std::string& text) {
  ByteString block = text;
  store_block(block);
  EXPECT_TRUE(block.empty());
}

TEST(BlockStore, BlocksAreNamedByDistanceFromTheLatest) {
  testing::Session session;
  for (const char* text : {"block 0", "block 1", "block 2", "block 3"}) store_text(text);
  struct Case {
    int distance;
    const char* text;
  };
  for (const Case& c : {Case{0, "block 3"}, Case{-1, "block 2"}, Case{-3, "block 0"}}) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(fetch_block(c.distance), c.text);
  }
  // The file trace asks for block k of n as k - (n - 1).
  EXPECT_EQ(fetch_block(1 - (4 - 1)), "block 1");
  release_blocks(2);
  EXPECT_EQ(stored_block_count(), 2);
  EXPECT_EQ(fetch_block(0), "block 1");
  store_text("block 2 again");
  EXPECT_EQ(fetch_block(0), "block 2 again");
  EXPECT_EQ(fetch_block(-1), "block 1");
}

TEST(BlockStore, BlocksTakeExpandedMemoryPagesUntilReleased) {
  testing::Session session({}, {{"ems-pages", "3"}});
  store_text(std::string(16384, 'a'));
  store_text(std::string(4096, 'b'));
  EXPECT_EQ(free_ems_pages(), 1);
  EXPECT_EQ(fetch_block(-1), std::string(16384, 'a'));
  release_blocks(2);
  EXPECT_EQ(free_ems_pages(), 3);
}

TEST(BlockStore, ErrorNumbers) {
  struct Case {
    const char* what;
    Options options;
    void (*action)();
    int error;
  };
  const Case cases[] = {
      {"no expanded-memory driver", {{"ems-pages", "0"}}, [] { store_text("x"); }, error::kEmsFailure},
      {"no page free", {{"ems-pages", "1"}}, [] { store_text(std::string(16385, 'x')); }, error::kEmsFailure},
      {"driver fails at the store", {{"ems-fail-after", "1"}}, [] { store_text("x"); store_text("y"); },
       error::kEmsFailure},
      {"driver fails at the fetch", {{"ems-fail-after", "1"}}, [] { store_text("x"); fetch_block(0); },
       error::kEmsFailure},
      {"driver fails at the release", {{"ems-fail-after", "2"}}, [] { store_text("x"); fetch_block(0); release_blocks(1); },
       error::kEmsFailure},
      {"a distance beyond the oldest block", {}, [] { store_text("x"); fetch_block(-1); }, error::kBadFunctionCall},
      {"a positive distance", {}, [] { store_text("x"); fetch_block(1); }, error::kBadFunctionCall},
      {"releasing more than are stored", {}, [] { store_text("x"); release_blocks(2); }, error::kBadFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session({}, c.options);
    EXPECT_EQ(error_of(c.action), c.error);
  }
}

}  // namespace
}  // namespace platform
