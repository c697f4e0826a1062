// The window backend: the screen in a window (scaled), the PC keyboard mapped to scan
// codes, the mouse mapped to screen pixels, the speaker and the bell audible. Closing the
// window is the key Alt+F4, so every program leaves by its own path.
//
// It lives in a library of its own (kWindowLibraryFile, in lib/ beside the running
// program's own folder, as lib/ is beside bin/), loaded only when a window is opened, so
// that a headless run loads no graphics or audio libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/backend.h"
#include "platform/vga/screen.h"

namespace platform {

// Loads the window library and opens the window at `scale`, lowered to the largest scale
// whose window fits the screen (with one line on standard error saying so); scale 0: the
// largest up to kDefaultScale that fits, silently. Throws std::runtime_error when the
// library cannot be loaded or no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(int scale);
inline constexpr int kDefaultScale = 2;

// What the window library sees of the machine. It is not linked with the platform (the
// programs keep their symbols to themselves), so the loader hands it these.
struct WindowHost {
  Picture (*render_picture)();
  uint64_t (*screen_generation)();
  bool (*mouse_pointer_visible)();
  int (*mouse_pointer)();
  int (*video_mode)();
  std::optional<uint16_t> (*key_word_for_name)(std::string_view name);
  void (*record)(std::string_view kind, std::string_view detail);
  // Ends the process at once with the line and exit code of a lost window (why: what was
  // lost, as InputState::display_lost says it), for a display lost where the program
  // cannot be told. It never returns.
  void (*end_for_lost_display)(std::string_view why);
};

// What opening the window gave: the backend, or why no window can be opened.
struct OpenedWindow {
  std::unique_ptr<Backend> backend;
  std::string failure;  // set when there is no backend
  std::string note;     // a line for the user about the window opened (a scale lowered)
};

// The window library's one exported object, found by the name kWindowEntry. No exception
// leaves the library, neither from open nor from the backend's functions: a program may
// carry a C++ runtime of its own, which cannot unwind what the library's runtime threw.
struct WindowLibrary {
  OpenedWindow (*open)(int scale, const WindowHost& host) noexcept;  // scale as make_sdl_backend takes it
};

inline constexpr const char* kWindowLibraryFile = "tarnwel-sdl.so";
inline constexpr const char* kWindowEntry = "tarnwel_window_library";

}  // namespace platform
