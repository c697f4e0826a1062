// DOS memory blocks: the chain of memory control blocks in conventional memory, as DOS
// keeps it, with first-fit allocation, release and the merging of free neighbours.
#include <optional>

#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "memory_state.h"

namespace platform::memory {
namespace {

// DOS error codes of the memory functions.
constexpr int kChainDestroyed = 7;
constexpr int kInsufficientMemory = 8;
constexpr int kInvalidBlock = 9;

struct Mcb {
  uint16_t segment = 0;  // of the control block; the block's data starts one paragraph later
  char type = 0;         // 'M' more follow, 'Z' the last
  uint16_t owner = 0;    // 0 free
  uint16_t paragraphs = 0;
  uint16_t next() const { return static_cast<uint16_t>(segment + 1 + paragraphs); }
};

uint32_t at(uint16_t segment) { return uint32_t{segment} << 4; }

Mcb read_mcb(uint16_t segment) {
  const auto& m = state().image;
  return {segment, static_cast<char>(m[at(segment)]), load_u16(m, at(segment) + 1), load_u16(m, at(segment) + 3)};
}

void write_mcb(const Mcb& mcb) {
  auto& m = state().image;
  m[at(mcb.segment)] = static_cast<uint8_t>(mcb.type);
  store_u16(m, at(mcb.segment) + 1, mcb.owner);
  store_u16(m, at(mcb.segment) + 3, mcb.paragraphs);
}

bool valid(const Mcb& mcb) {
  return (mcb.type == 'M' || mcb.type == 'Z') && mcb.next() <= kConventionalTop && mcb.next() > mcb.segment;
}

// Walks the chain, merging each free block with the free blocks after it; calls visit on
// every block and stops early when it returns TRUE. FALSE when the chain is damaged.
template <typename Visit>
bool walk_chain(Visit visit) {
  if (state().image.empty()) return false;
  uint16_t segment = kFirstMcb;
  for (;;) {
    Mcb mcb = read_mcb(segment);
    if (!valid(mcb)) return false;
    while (mcb.owner == 0 && mcb.type == 'M') {
      const Mcb next = read_mcb(mcb.next());
      if (!valid(next) || next.owner != 0) break;
      mcb.paragraphs = static_cast<uint16_t>(mcb.paragraphs + 1 + next.paragraphs);
      mcb.type = next.type;
      write_mcb(mcb);
    }
    if (visit(mcb)) return true;
    if (mcb.type == 'Z') return true;
    segment = mcb.next();
  }
}

// The largest free block in paragraphs, or nothing when the chain is damaged.
std::optional<uint16_t> largest_free_paragraphs() {
  uint16_t largest = 0;
  const bool ok = walk_chain([&](const Mcb& mcb) {
    if (mcb.owner == 0 && mcb.paragraphs > largest) largest = mcb.paragraphs;
    return false;
  });
  if (!ok) return std::nullopt;
  return largest;
}

// Allocates paragraphs for the program; 0 with the DOS error code on failure.
int allocate(uint16_t paragraphs, uint16_t& segment) {
  std::optional<Mcb> found;
  const bool ok = walk_chain([&](const Mcb& mcb) {
    if (mcb.owner == 0 && mcb.paragraphs >= paragraphs) found = mcb;
    return found.has_value();
  });
  if (!ok) return kChainDestroyed;
  if (!found) return kInsufficientMemory;
  Mcb block = *found;
  if (block.paragraphs > paragraphs) {
    Mcb rest{static_cast<uint16_t>(block.segment + 1 + paragraphs), block.type, 0,
             static_cast<uint16_t>(block.paragraphs - paragraphs - 1)};
    auto& m = state().image;
    std::fill(m.begin() + at(rest.segment), m.begin() + at(rest.segment) + 16, 0);
    write_mcb(rest);
    block.type = 'M';
    block.paragraphs = paragraphs;
  }
  block.owner = kProgramPsp;
  write_mcb(block);
  segment = static_cast<uint16_t>(block.segment + 1);
  return 0;
}

int release(uint16_t segment) {
  std::optional<Mcb> found;
  const bool ok = walk_chain([&](const Mcb& mcb) {
    if (mcb.segment + 1 == segment) found = mcb;
    return found.has_value();
  });
  if (!ok) return kChainDestroyed;
  if (!found || found->owner == 0) return kInvalidBlock;
  found->owner = 0;
  write_mcb(*found);
  return 0;
}

void fail(RegisterBlock& regs, int code) {
  regs.ax = (regs.ax & 0xFFFF0000u) | static_cast<uint32_t>(code);
  regs.set_carry(true);
}

// INT 21h 48h: BX paragraphs; AX the segment, or carry with AX the error and BX the
// largest free block.
void allocate_service(RegisterBlock& regs) {
  uint16_t segment = 0;
  const int result = allocate(static_cast<uint16_t>(regs.bx), segment);
  if (result != 0) {
    fail(regs, result);
    regs.bx = (regs.bx & 0xFFFF0000u) | largest_free_paragraphs().value_or(0);
    return;
  }
  regs.ax = (regs.ax & 0xFFFF0000u) | segment;
  regs.set_carry(false);
}

// INT 21h 49h: ES the block's segment.
void release_service(RegisterBlock& regs) {
  const int result = release(regs.es);
  if (result != 0) return fail(regs, result);
  regs.set_carry(false);
}

}  // namespace

void install_dos_block_services() {
  set_function_handler(0x21, 0x48, allocate_service);
  set_function_handler(0x21, 0x49, release_service);
}

}  // namespace platform::memory

namespace platform {

long long largest_free_block() { return 16LL * memory::largest_free_paragraphs().value_or(0); }

MemoryBlock allocate_memory_block(long long bytes) {
  const long long paragraphs = (bytes + 15) / 16;
  if (bytes <= 0 || paragraphs > 0xFFFF) return {};
  uint16_t segment = 0;
  if (memory::allocate(static_cast<uint16_t>(paragraphs), segment) != 0) return {};
  return {segment, static_cast<uint32_t>(paragraphs * 16)};
}

bool release_memory_block(MemoryBlock& block) {
  if (block.segment == 0 || memory::release(block.segment) != 0) return false;
  block = {};
  return true;
}

namespace {
void check_block_range(const MemoryBlock& block, uint32_t offset, std::size_t count) {
  if (block.segment == 0 || uint64_t{offset} + count > block.size) raise_error(error::kBadFunctionCall);
}
}  // namespace

ByteString read_block(const MemoryBlock& block, uint32_t offset, std::size_t count) {
  check_block_range(block, offset, count);
  return read_memory(block.linear() + offset, count);
}

void write_block(const MemoryBlock& block, uint32_t offset, std::string_view bytes) {
  check_block_range(block, offset, bytes.size());
  write_memory(block.linear() + offset, bytes);
}

}  // namespace platform
