// Loading the window library: only from lib/ beside the running program's folder, so that a
// copy of the programs uses the library copied with them, or none. The library stays loaded
// for the rest of the process.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

const WindowLibrary& window_library() {
  static const WindowLibrary* library = nullptr;
  if (library) return *library;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto path = program.parent_path().parent_path() / "lib" / kWindowLibraryFile;
  if (error || !std::filesystem::exists(path, error)) throw std::runtime_error(std::string(kWindowLibraryFile) + " not found");
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(dlerror());
  library = static_cast<const WindowLibrary*>(dlsym(handle, kWindowEntry));
  if (!library) throw std::runtime_error(path.string() + " has no " + kWindowEntry);
  return *library;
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
