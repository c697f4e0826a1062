// Software interrupts: the register block through which programs call DOS and the BIOS,
// the table of services behind each interrupt number, and far addresses of program
// buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace platform {

// AX to SP are 32-bit slots of which the low 16 bits are used; FLAGS, DS, ES and SS are
// 16-bit words. Carry is bit 0 of FLAGS.
struct RegisterBlock {
  uint32_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
  uint16_t flags = 0, ds = 0, es = 0, ss = 0;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  void set_ah(uint8_t v) { ax = (ax & 0xFFFF00FFu) | (uint32_t{v} << 8); }
  void set_al(uint8_t v) { ax = (ax & 0xFFFFFF00u) | v; }
  void set_bh(uint8_t v) { bx = (bx & 0xFFFF00FFu) | (uint32_t{v} << 8); }
  void set_bl(uint8_t v) { bx = (bx & 0xFFFFFF00u) | v; }
  void set_ch(uint8_t v) { cx = (cx & 0xFFFF00FFu) | (uint32_t{v} << 8); }
  void set_cl(uint8_t v) { cx = (cx & 0xFFFFFF00u) | v; }
  void set_dh(uint8_t v) { dx = (dx & 0xFFFF00FFu) | (uint32_t{v} << 8); }
  void set_dl(uint8_t v) { dx = (dx & 0xFFFFFF00u) | v; }
  bool carry() const { return flags & 1; }
  void set_carry(bool on) { flags = static_cast<uint16_t>(on ? (flags | 1) : (flags & ~1)); }
};

// Calls software interrupt `number` with the registers in regs; every register and FLAGS
// come back in regs. An interrupt or function that no service handles sets carry with
// AX = 1 (invalid function).
void call_interrupt(int number, RegisterBlock& regs);

// The service behind an interrupt number. The DOS and BIOS layers install theirs at
// machine start; a handler replaces any earlier one for its number.
using InterruptHandler = std::function<void(RegisterBlock&)>;
void set_interrupt_handler(int number, InterruptHandler handler);

// The service of one function of an interrupt, chosen by AH at the call. It answers
// before the handler of the whole interrupt, so layers share an interrupt number without
// replacing each other's services (the memory layer serves INT 21h 48h and 49h, the
// program start INT 21h 4Bh and 4Dh, the DOS layer the rest of INT 21h). A handler
// replaces any earlier one for its number and function.
void set_function_handler(int number, uint8_t function, InterruptHandler handler);

// Removes every handler (machine start and stop).
void clear_interrupt_handlers();

// Sets carry with AX = 1, the answer to a function that the service does not know.
void reject_function(RegisterBlock& regs);

// A real-mode far address.
struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t linear() const { return (uint32_t{segment} << 4) + offset; }
};

// The far address of the first byte of a program string. The string object is pinned
// for the rest of the run: it keeps its address whatever it holds later, and services
// reach its bytes through resolve_address while it stays alive.
FarAddress address_of(std::string& buffer);

// The `length` bytes at a far address: the bytes of a pinned program string (never
// beyond its end), else of real-mode memory. Empty when they cannot be reached.
std::span<uint8_t> resolve_address(FarAddress address, std::size_t length);

// Real-mode memory behind addresses that are not program strings; the memory layer
// installs it. Without one, such addresses resolve to nothing.
using MemoryResolver = std::function<std::span<uint8_t>(uint32_t linear, std::size_t length)>;
void set_memory_resolver(MemoryResolver resolver);

}  // namespace platform
