// The block store: strings moved out of program memory into numbered blocks, in
// expanded memory or, once a store directory is named, in a file there.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "memory_state.h"
#include "platform/runtime/texts.h"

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

// The store file's name in its directory.
constexpr std::string_view kStoreFileName = "TWBLOCKS.$$$";

int free_channel() {
  for (int channel = 99; channel >= 1; --channel)
    if (!channel_open(channel)) return channel;
  raise_error(error::kStoreDirectory);
}

// The directory as the prefix of the names in it ("c:\temp" gives "c:\temp\").
std::string directory_prefix(std::string_view directory) {
  std::string name(directory);
  if (!name.empty() && name.back() != '\\' && name.back() != ':') name += '\\';
  return name;
}

// TRUE when an entry of that name exists, whatever its attributes.
bool name_taken(const std::string& name) {
  SearchRecord entry;
  return find_first(name, kReadOnly | kHidden | kSystem | kDirectory, entry) == 0;
}

// The n-th name the store file may take in the directory: TWBLOCKS.$$$ for 0, then
// TWBLOCKS.$01 to TWBLOCKS.$99.
std::string store_file_name(const std::string& prefix, int n) {
  std::string name = prefix + std::string(kStoreFileName);
  if (n == 0) return name;
  name.resize(name.size() - 2);
  return name + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
}

// Creates the store file under `name` and keeps it open for reading and writing on
// `channel`; the DOS error code when it cannot be created.
int try_open_store_file(int channel, const std::string& name) {
  try {
    open_channel(channel, 'o', name);
    close_channel(channel);
    open_channel(channel, 'u', name);
  } catch (const UnhandledError& e) {
    if (channel_open(channel)) close_channel(channel);
    return -e.number();
  }
  return 0;
}

// Creates a new store file in the directory, kept open for reading and writing, and gives
// its channel and name: TWBLOCKS.$$$, or, when an entry already has that name (a file left
// behind, one of the user's, or one the drive does not serve, such as a FIFO, whose name
// cannot be made anew), the first of TWBLOCKS.$01 to TWBLOCKS.$99 that is free. Error 36
// when all of them are taken or the directory cannot take a file.
int open_new_store_file(std::string_view directory, std::string& name) {
  const int channel = free_channel();
  const std::string prefix = directory_prefix(directory);
  for (int n = 0; n <= 99; ++n) {
    name = store_file_name(prefix, n);
    if (name_taken(name)) continue;
    const int result = try_open_store_file(channel, name);
    if (result == 0) return channel;
    if (result != dos::code::kAccessDenied) break;  // the name is taken by what no search finds
  }
  raise_error(error::kStoreDirectory);
}

void forget_fetched_block() {
  state().fetched_offset = -1;
  state().fetched.clear();
}

// The bytes of a block in the store file: the block last fetched is kept, as only the
// store writes the file.
ByteString fetch_from_file(const Block& block) {
  auto& s = state();
  if (s.fetched_offset != block.file_offset || static_cast<long long>(s.fetched.size()) != block.length) {
    seek_channel(s.store_channel, block.file_offset);
    s.fetched = read_channel(s.store_channel, block.length);
    s.fetched_offset = block.file_offset;
  }
  return s.fetched;
}

Block store_in_file(ByteString& text) {
  auto& s = state();
  forget_fetched_block();
  Block block;
  block.in_file = true;
  block.file_offset = s.store_file_end;
  block.length = static_cast<long long>(text.size());
  seek_channel(s.store_channel, block.file_offset);
  write_channel(s.store_channel, text);
  s.store_file_end += block.length;
  return block;
}

}  // namespace

void close_store_file() {
  auto& s = state();
  forget_fetched_block();
  if (s.store_channel != 0 && channel_open(s.store_channel)) close_channel(s.store_channel);
  s.store_channel = 0;
}

}  // namespace platform::memory

namespace platform {

using memory::state;

void name_store_directory(std::string_view directory) {
  auto& s = state();
  if (s.store_channel != 0 && to_upper_437(memory::directory_prefix(directory)) == to_upper_437(s.store_directory))
    return;
  for (const auto& block : s.blocks)
    if (block.in_file) raise_error(error::kBadFunctionCall);  // the blocks stay in their file
  memory::close_store_file();
  std::string name;
  s.store_channel = memory::open_new_store_file(directory, name);
  s.store_file_name = name;
  s.store_directory = memory::directory_prefix(directory);
  s.store_file_end = 0;
}

void store_block(ByteString& text) {
  memory::Block block =
      state().store_channel ? memory::store_in_file(text) : memory::store_in_expanded_memory(text);
  state().blocks.push_back(std::move(block));
  text.clear();
}

ByteString fetch_block(int distance) {
  const memory::Block& block = memory::block_at(distance);
  if (block.in_file) return memory::fetch_from_file(block);
  memory::ems_operation();
  return block.bytes;
}

void release_blocks(int n) {
  auto& blocks = state().blocks;
  if (n < 0 || static_cast<std::size_t>(n) > blocks.size()) raise_error(error::kBadFunctionCall);
  if (n == 0) return;
  const bool in_expanded_memory = std::any_of(blocks.end() - n, blocks.end(), [](const auto& b) { return !b.in_file; });
  if (in_expanded_memory) memory::ems_operation();
  for (int i = 0; i < n; ++i) {
    const memory::Block& block = blocks.back();
    if (block.in_file) {
      state().store_file_end = block.file_offset;
      memory::forget_fetched_block();
    }
    else memory::return_ems_pages(block.pages);
    blocks.pop_back();
  }
}

int stored_block_count() { return static_cast<int>(state().blocks.size()); }

std::string store_file() { return state().store_channel ? state().store_file_name : std::string(); }

}  // namespace platform
