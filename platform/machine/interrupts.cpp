/*
 * Keeps one process-wide table behind software interrupts and program buffers. call_interrupt
 * first tries a handler registered for the pair of interrupt number and AH, then one for the whole
 * number, and otherwise answers with reject_function. address_of gives a program string a far
 * address in one of twelve segment slots, reusing the least recently addressed slot when all are
 * taken. resolve_address turns addresses in those slots back into the string's bytes and hands any
 * other address to the installed memory resolver. clear_interrupt_handlers empties handlers, pins
 * and resolver together.
 */
#include "platform/machine/interrupts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Program strings are given addresses in segments from kPinnedBase on, one 32 KB
// stretch each: a program string never holds 32761 bytes or more.
constexpr uint16_t kPinnedBase = 0x1000;
constexpr uint16_t kPinnedStride = 0x0800;  // paragraphs = 32768 bytes
constexpr size_t kPinnedSlots = 12;         // segments 1000h to 6FFFh

// pinned and last_use run side by side: last_use[i] is the use_clock stamp of the last address_of
// for pinned[i]. use_clock only grows, so stamps never tie and the smallest marks the least
// recently addressed slot.
struct InterruptTable {
  std::map<int, InterruptHandler> handlers;
  std::map<std::pair<int, uint8_t>, InterruptHandler> functions;
  std::vector<std::string*> pinned;
  std::vector<uint64_t> last_use;
  uint64_t use_clock = 0;
  MemoryResolver memory;
};

// A function-local static: built on first use and shared by every function here.
InterruptTable& table() {
  static InterruptTable t;
  return t;
}

}  // namespace

void call_interrupt(int number, RegisterBlock& regs) {
  auto& functions = table().functions;
  // The (number, AH) key lets a layer that owns INT 21h function 48h answer before the handler of
  // the whole INT 21h.
  const auto function = functions.find({number, regs.ah()});
  if (function != functions.end()) {
    function->second(regs);
    return;
  }
  auto& handlers = table().handlers;
  const auto it = handlers.find(number);
  if (it == handlers.end()) {
    reject_function(regs);
    return;
  }
  it->second(regs);
}

void set_interrupt_handler(int number, InterruptHandler handler) { table().handlers[number] = std::move(handler); }

void set_function_handler(int number, uint8_t function, InterruptHandler handler) {
  table().functions[{number, function}] = std::move(handler);
}

void clear_interrupt_handlers() {
  table().handlers.clear();
  table().functions.clear();
  table().pinned.clear();
  table().last_use.clear();
  table().memory = nullptr;
}

void reject_function(RegisterBlock& regs) {
  // Only the low word of the 32-bit slot becomes 1; the upper 16 bits are kept.
  regs.ax = (regs.ax & 0xFFFF0000u) | 1;
  regs.set_carry(true);
}

FarAddress address_of(std::string& buffer) {
  // A slot keeps its string; when all are taken, the one addressed longest ago is reused.
  auto& pinned = table().pinned;
  auto& last_use = table().last_use;
  // Pre-incremented, so the first stamp is 1.
  const uint64_t now = ++table().use_clock;
  size_t slot = 0;
  while (slot < pinned.size() && pinned[slot] != &buffer) ++slot;
  if (slot == pinned.size()) {
    if (pinned.size() < kPinnedSlots) {
      pinned.push_back(&buffer);
      last_use.push_back(now);
    } else {
      // With all twelve slots stamped, for example 3 to 14, the slot stamped 3 gets the new
      // string.
      slot = static_cast<size_t>(std::min_element(last_use.begin(), last_use.end()) - last_use.begin());
      pinned[slot] = &buffer;
    }
  }
  last_use[slot] = now;
  // Slot 2 gives segment 0x1000 + 2 * 0x800 = 0x2000, offset 0.
  return {static_cast<uint16_t>(kPinnedBase + slot * kPinnedStride), 0};
}

std::span<uint8_t> resolve_address(FarAddress address, std::size_t length) {
  auto& pinned = table().pinned;
  // A segment below kPinnedBase becomes SIZE_MAX, whose slot is never below pinned.size().
  const size_t paragraphs = address.segment >= kPinnedBase ? address.segment - kPinnedBase : SIZE_MAX;
  const size_t slot = paragraphs / kPinnedStride;
  if (address.segment >= kPinnedBase && slot < pinned.size()) {
    // Segment 0x2010, offset 5: paragraphs 0x1010, slot 2, start 0x10 * 16 + 5 = 261.
    const size_t start = (paragraphs % kPinnedStride) * 16 + address.offset;
    std::string& s = *pinned[slot];
    // A read past the string's end gives an empty span; it is not passed on to the memory
    // resolver.
    if (start + length > s.size()) return {};
    return {reinterpret_cast<uint8_t*>(s.data()) + start, length};
  }
  if (table().memory) return table().memory(address.linear(), length);
  return {};
}

void set_memory_resolver(MemoryResolver resolver) { table().memory = std::move(resolver); }

}  // namespace platform
