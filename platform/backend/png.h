// PNG files of the screen.
#pragma once

#include <string>

#include "platform/vga/screen.h"

namespace platform {

// Writes a picture as a PNG file (4-bit palette indices when it holds only the 16 screen
// colours, RGB otherwise); FALSE when the file cannot be written.
bool write_png(const std::string& path, const Picture& picture);

// Reads a PNG file (palette, grey, RGB or RGBA) into a picture; FALSE when it cannot be read.
bool read_png(const std::string& path, Picture& picture);

// Writes the current screen (without the mouse pointer) as a PNG file.
bool save_screenshot(const std::string& path);

}  // namespace platform
