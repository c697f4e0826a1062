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

// The pictures the machine writes itself. Neither lands on a file the machine reads or
// writes otherwise (own_files: a machine file, the script, a drive's image, the log, the
// printer file, the final shot). A regular file that could not be written whole is
// removed; a FIFO or a device is written into as it is and never removed. Each gives ""
// when the picture was written, else the line the run ends with:
// "shot shots/a.png: is the same file as --drive A=a.img (on the command line)",
// "--final-shot end.png: cannot be written (No space left on device)".
//
// A script's shot: the screen as NAME.png in the shots folder `folder`, or in a folder
// below it (made as needed); no ".." and no link below the folder leads out of it (the
// folder itself may be a link).
std::string save_shot(const std::string& folder, const std::string& name);
// The final shot, when the machine's options ask for one, at the path they give.
std::string save_final_shot();

}  // namespace platform
