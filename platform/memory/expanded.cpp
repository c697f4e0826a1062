// The expanded-memory driver: its pages and the INT 67h functions that the suite's
// programs may call.
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "memory_state.h"

namespace platform::memory {
namespace {

// Driver status codes in AH.
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kDriverFailure = 0x80;
constexpr uint8_t kUnknownFunction = 0x84;

bool driver_failing() {
  const auto& left = state().ems_operations_left;
  return left && *left == 0;
}

void ems_service(RegisterBlock& regs) {
  const auto& s = state();
  const uint8_t function = regs.ah();
  uint8_t status = kOk;
  switch (function) {
    case 0x40:  // status
      status = driver_failing() ? kDriverFailure : kOk;
      break;
    case 0x41:  // page frame segment
      regs.bx = (regs.bx & 0xFFFF0000u) | kPageFrameSegment;
      break;
    case 0x42:  // free and total pages
      regs.bx = (regs.bx & 0xFFFF0000u) | static_cast<uint32_t>(s.ems_total_pages - s.ems_used_pages);
      regs.dx = (regs.dx & 0xFFFF0000u) | static_cast<uint32_t>(s.ems_total_pages);
      break;
    case 0x46:  // version 4.0
      regs.set_al(0x40);
      break;
    default:
      status = kUnknownFunction;
      break;
  }
  regs.set_ah(status);
}

}  // namespace

void install_ems_service() {
  // Without a driver the vector leads to an IRET: the registers come back unchanged, so
  // AH is not 0 and the caller sees that no driver answered.
  if (state().ems_total_pages == 0) set_interrupt_handler(0x67, [](RegisterBlock&) {});
  else set_interrupt_handler(0x67, ems_service);
}

void ems_operation() {
  auto& s = state();
  if (s.ems_total_pages == 0 || driver_failing()) raise_error(error::kEmsFailure);
  if (s.ems_operations_left) --*s.ems_operations_left;
}

void take_ems_pages(int pages) {
  auto& s = state();
  if (s.ems_used_pages + pages > s.ems_total_pages) raise_error(error::kEmsFailure);
  s.ems_used_pages += pages;
}

void return_ems_pages(int pages) { state().ems_used_pages -= pages; }

}  // namespace platform::memory

namespace platform {

int free_ems_pages() {
  const auto& s = memory::state();
  return s.ems_total_pages - s.ems_used_pages;
}

}  // namespace platform
