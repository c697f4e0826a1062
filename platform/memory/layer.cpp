// The memory layer's start and stop: a fresh image, the memory options, the services.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/interrupts.h"
#include "platform/memory/private/memory_state.h"

namespace platform::memory {
namespace {

constexpr int kMaxEmsPages = 2048;

[[noreturn]] void bad_option(const std::string& name, const std::string& wants, const std::string& value) {
  throw std::invalid_argument("--" + name + " wants " + wants + ": " + value);
}

// A whole number from an option, within [low, high]; a "K" suffix multiplies by 1024
// where allowed.
long long number_option(const MachineOptions& options, const std::string& name, long long fallback, long long low,
                        long long high, const std::string& wants, bool kilobytes = false) {
  if (!options.has(name)) return fallback;
  const std::string text = options.get(name);
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    bad_option(name, wants, text);
  }
  if (kilobytes && used + 1 == text.size() && (text[used] == 'K' || text[used] == 'k')) {
    value *= 1024;
    ++used;
  }
  if (used != text.size() || value < low || value > high) bad_option(name, wants, text);
  return value;
}

void start_memory(const MachineOptions& options) {
  const long long free_bytes = number_option(options, "dos-free-memory", 400 * 1024, 0, kMaxFreeParagraphs * 16LL,
                                             "a size of 0 to 540K", true);
  const long long pages = number_option(options, "ems-pages", 256, 0, kMaxEmsPages, "0 to 2048 pages");
  auto& s = state();
  s = MemoryState{};
  if (options.has("ems-fail-after"))
    s.ems_operations_left = number_option(options, "ems-fail-after", 0, 0, 1LL << 40, "a count of operations");
  s.ems_total_pages = static_cast<int>(pages);
  s.page_frame = pages > 0;
  build_image(s, static_cast<uint32_t>(free_bytes / 16));
  set_memory_resolver([](uint32_t linear, std::size_t length) -> std::span<uint8_t> {
    auto& image = state().image;
    if (image.empty() || uint64_t{linear} + length > image.size()) return {};
    sync_range(linear, static_cast<uint32_t>(length));
    return {image.data() + linear, length};
  });
  install_dos_block_services();
  install_ems_service();
}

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
  on_machine_start(memory::start_memory);
  on_machine_stop(memory::stop_memory);
}

}  // namespace platform
