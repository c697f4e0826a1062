// The block store: strings moved out of program memory into numbered blocks, in
// expanded memory or, once a store directory is named, in a file there.
#include <utility>

#include "platform/errors.h"
#include "platform/memory/private/memory_state.h"

namespace platform::memory {
namespace {

using Block = MemoryState::Block;

int pages_for(std::size_t bytes) { return bytes == 0 ? 1 : static_cast<int>((bytes + kEmsPageSize - 1) / kEmsPageSize); }

Block& block_at(int distance) {
  auto& blocks = state().blocks;
  const long long index = static_cast<long long>(blocks.size()) - 1 + distance;
  if (distance > 0 || index < 0) raise_error(error::kBadFunctionCall);
  return blocks[static_cast<std::size_t>(index)];
}

Block store_in_expanded_memory(ByteString& text) {
  ems_operation();
  Block block;
  block.pages = pages_for(text.size());
  take_ems_pages(block.pages);
  block.length = static_cast<long long>(text.size());
  block.bytes = std::move(text);
  return block;
}

}  // namespace
}  // namespace platform::memory

namespace platform {

using memory::state;

void store_block(ByteString& text) {
  memory::Block block = memory::store_in_expanded_memory(text);
  state().blocks.push_back(std::move(block));
  text.clear();
}

ByteString fetch_block(int distance) {
  const memory::Block& block = memory::block_at(distance);
  memory::ems_operation();
  return block.bytes;
}

void release_blocks(int n) {
  auto& blocks = state().blocks;
  if (n < 0 || static_cast<std::size_t>(n) > blocks.size()) raise_error(error::kBadFunctionCall);
  if (n == 0) return;
  memory::ems_operation();
  for (int i = 0; i < n; ++i) {
    memory::return_ems_pages(blocks.back().pages);
    blocks.pop_back();
  }
}

int stored_block_count() { return static_cast<int>(state().blocks.size()); }

}  // namespace platform
