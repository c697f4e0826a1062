// A picture of what the screen layer draws: every primitive and write mode, both fonts,
// the whole character set; Esc, Alt+F4 or closing the window ends it.
#include <string>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/program.h"
#include "platform/vga/screen.h"

namespace {

// Draws all 256 character codes as 8 rows of 32 (row * 32 + col runs 0 to 255, code 0 included):
// the 8 x 16 font on the left, rows 16 pixels apart, and the 8 x 8 font from x 336, rows 8 apart.
void draw_character_set() {
  platform::set_font_height(16);
  for (int row = 0; row < 8; ++row) {
    std::string line;
    for (int col = 0; col < 32; ++col) line += static_cast<char>(row * 32 + col);
    platform::set_colors(15, 1);
    platform::draw_text(8, 40 + row * 16, line);
  }
  platform::set_font_height(8);
  for (int row = 0; row < 8; ++row) {
    std::string line;
    for (int col = 0; col < 32; ++col) line += static_cast<char>(row * 32 + col);
    platform::set_colors(14, 0);
    platform::draw_text(336, 40 + row * 8, line);
  }
  // Restores the 16-high font, so later text in draw_primitives starts from it.
  platform::set_font_height(16);
}



void draw_primitives() {
  using namespace platform;
  set_write_mode(WriteMode::kReplace);
  // Sixteen swatches, one per colour, each 33 pixels wide at a 38-pixel pitch, so a 5-pixel gap is
  // left between neighbours.
  for (int c = 0; c < 16; ++c) {
    set_first_color(c);
    fill_rectangle(8 + c * 38, 180, 40 + c * 38, 200);
  }
  set_first_color(15);
  const uint16_t patterns[] = {0xFFFF, 0xF0F0, 0xAAAA, 0xFF18};
  // Each pattern is drawn one pixel wider than the last: widths 1 to 4.
  for (int i = 0; i < 4; ++i) {
    set_line_style(patterns[i]);
    set_line_width(1 + i);
    draw_line(8, 220 + i * 12, 300, 220 + i * 12);
  }
  // Back to a solid one-pixel line, so the frame below is plain.
  set_line_style(0xFFFF);
  set_line_width(1);
  draw_rectangle(320, 215, 630, 265);
  const char* names[] = {"1 replace", "2 transparent", "3 XOR", "4 reverse transparent"};
  // Each band is filled in replace mode first, then the label and a green block are drawn in write
  // mode 1 to 4 over it, so the block overlapping the label's end shows how that mode combines
  // with what is already there.
  for (int mode = 1; mode <= 4; ++mode) {
    const int y = 290 + (mode - 1) * 40;
    set_write_mode(WriteMode::kReplace);
    set_first_color(4);
    fill_rectangle(8, y, 200, y + 30);
    set_write_mode(static_cast<WriteMode>(mode));
    set_colors(14, 1);
    draw_text(16, y + 22, names[mode - 1]);
    set_first_color(10);
    fill_rectangle(150, y + 5, 190, y + 25);
  }
  set_write_mode(WriteMode::kReplace);
  set_colors(15, 0);
  set_bold(true);
  draw_text(240, 310, "Bold text in the 8 x 16 font");
  set_bold(false);
  draw_text(240, 340, "Plain text in the 8 x 16 font");
  set_font_height(8);
  draw_text(240, 360, "Text in the 8 x 8 font");
  set_font_height(16);
  draw_text(240, 440, "Esc ends the demo");
}

void demo() {
  using namespace platform;
  set_mouse_pointer(kPointerArrow);
  set_video_mode(kModeGraphics);
  set_colors(11, 0);
  draw_text(8, 20, "Tarnwel screen layer");
  draw_character_set();
  draw_primitives();
  for (;;) {
    const int key = read_key_word();
    // A high byte of 1 is the Esc scan code (Esc reads as 011Bh), so any word with it ends the
    // demo; Alt+F4 is also how the window's close button is read.
    if (key >> 8 == 0x01 || key == keys::kAltF4) break;
    // read_key_word returns 0 at once when no key is waiting; reading the mouse then pumps the
    // backend, so the loop keeps input flowing while it spins.
    if (key == 0) mouse_state();
  }
  set_video_mode(kModeText);
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &demo); }
