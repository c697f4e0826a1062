// Loading the window library: from lib/ beside the running program's folder, or from the
// build's lib/ (for tests, which live elsewhere). The library stays loaded for the rest of the process.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/sdl.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

std::vector<std::filesystem::path> library_candidates() {
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back(program.parent_path().parent_path() / "lib" / kWindowLibraryFile);
#ifdef TARNWEL_LIBRARY_DIR
  candidates.push_back(std::filesystem::path(TARNWEL_LIBRARY_DIR) / kWindowLibraryFile);
#endif
  return candidates;
}

const WindowLibrary& window_library() {
  static const WindowLibrary* library = nullptr;
  if (library) return *library;
  std::string why = std::string(kWindowLibraryFile) + " not found";
  for (const auto& path : library_candidates()) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      why = dlerror();
      continue;
    }
    library = static_cast<const WindowLibrary*>(dlsym(handle, kWindowEntry));
    if (library) return *library;
    why = path.string() + " has no " + kWindowEntry;
  }
  throw std::runtime_error(why);
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(int scale) {
  static const WindowHost host{&render_picture, &screen_generation, &mouse_pointer_visible, &mouse_pointer,
                               &video_mode,     &key_word_for_name, &record};
  OpenedWindow opened = window_library().open(scale, host);
  if (!opened.backend) throw std::runtime_error(opened.failure);
  return std::move(opened.backend);
}

}  // namespace platform
