// The memory layer's start and stop: a fresh image, the memory options, the services.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/machine/interrupts.h"
#include "memory_state.h"

namespace platform::memory {
namespace {

// The largest ems-pages value accepted; each page is 16 KB, so 2048 pages are 32 MB of expanded
// memory.
constexpr int kMaxEmsPages = 2048;

// The parsed size in bytes, 0 to kMaxFreeParagraphs x 16. start_memory divides it by 16 and drops
// the remainder, so "1000" gives 62 paragraphs, which is 992 bytes.
long long free_memory_option(const std::string& text) {
  return option_number("dos-free-memory", text, 0, kMaxFreeParagraphs * 16LL, "a size of 0 to 540K", true);
}
long long ems_pages_option(const std::string& text) {
  return option_number("ems-pages", text, 0, kMaxEmsPages, "0 to 2048 pages");
}
// The upper bound 2 to the 40th only caps the count; 0 makes the driver fail from the first
// operation.
long long ems_fail_after_option(const std::string& text) {
  return option_number("ems-fail-after", text, 0, 1LL << 40, "a count of operations, 0 or more");
}

// Each rule's check parses the value and throws the result away; start_memory parses the value
// again to use it.
const OptionRule kMemoryRules[] = {
    {"dos-free-memory", "SIZE", "the largest free DOS memory block, in bytes or with a K suffix, 0 to 540K (default 400K)",
     [](const std::string& v) { free_memory_option(v); }},
    {"ems-pages", "N", "free 16 KB pages of expanded memory, 0 to 2048; 0: no expanded-memory driver (default 256)",
     [](const std::string& v) { ems_pages_option(v); }},
    {"ems-fail-after", "N", "the expanded-memory driver fails after N block-store operations (for tests)",
     [](const std::string& v) { ems_fail_after_option(v); }},
};

// An option's value read by `read`, or fallback when it is not given.
long long option_or(const MachineOptions& options, const std::string& name, long long (*read)(const std::string&),
                    long long fallback) {
  return options.has(name) ? read(options.get(name)) : fallback;
}

// Both options are read before the state is reset, so a bad value throws while the old state still
// stands.
void start_memory(const MachineOptions& options) {
  const long long free_bytes = option_or(options, "dos-free-memory", &free_memory_option, 400 * 1024);
  const long long pages = option_or(options, "ems-pages", &ems_pages_option, 256);
  auto& s = state();
  s = MemoryState{};
  // The order matters: this assignment follows the reset, which would otherwise clear it. When the
  // option is absent the optional stays empty, and driver_failing then never reports a failure.
  if (options.has("ems-fail-after")) s.ems_operations_left = ems_fail_after_option(options.get("ems-fail-after"));
  s.ems_total_pages = static_cast<int>(pages);
  // This must be set before build_image, because the INT 67h vector and the driver header are
  // written only when a page frame exists.
  s.page_frame = pages > 0;
  build_image(s, static_cast<uint32_t>(free_bytes / 16));
  // Far addresses resolve to a span of the image. The span is empty when no image exists, as after
  // stop_memory, or when the range passes 10FFFFh.
  set_memory_resolver([](uint32_t linear, std::size_t length) -> std::span<uint8_t> {
    auto& image = state().image;
    if (image.empty() || uint64_t{linear} + length > image.size()) return {};
    sync_range(linear, static_cast<uint32_t>(length));
    return {image.data() + linear, length};
  });
  // This runs after build_image, because install_ems_service decides from ems_total_pages whether
  // INT 67h gets the driver or an empty handler.
  install_dos_block_services();
  install_ems_service();
}

// The store file is closed before the state is reset. The reset empties the image, so the resolver
// then answers every address with an empty span.
void stop_memory() {
  close_store_file();
  state() = MemoryState{};
}

}  // namespace

MemoryState& state() {
  static MemoryState s;
  return s;
}

}  // namespace platform::memory

namespace platform {

void install_memory_layer() {
  declare_options(memory::kMemoryRules);
  on_machine_start(memory::start_memory);
  on_machine_stop(memory::stop_memory);
}

}  // namespace platform
