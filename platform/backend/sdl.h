// The window backend: the screen in a window (scaled), the PC keyboard mapped to scan
// codes, the mouse mapped to screen pixels, the speaker and the bell audible. Closing the
// window is the key Alt+F4, so every program leaves by its own path.
#pragma once

#include <memory>

#include "platform/backend/backend.h"

namespace platform {

// Opens the window; throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(int scale);

}  // namespace platform
