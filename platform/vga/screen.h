// The VGA stand-in: graphics mode 12h (640 x 480, palette indices 0 to 15) and the
// 80 x 25 colour text mode 3, and the painter that draws into the graphics framebuffer.
//
// Drawing state (colours, write mode, line style and width, font height, bold, the
// origin and clip rectangle of a window) lives in one place and stays as the last
// caller left it. Coordinates are pixels from (0, 0) at the top left; every drawing is
// clipped to the screen (and to the clip rectangle that the window layer sets).
//
// Other layers of the platform that keep pictures of their own (windows) or show the
// screen as memory (real-mode memory) reach the pixels and cells through the video
// memory hook at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// How drawing combines with the pixels already there.
enum class WriteMode : uint8_t {
  // Shapes in the first colour; text with its glyph pixels in the first colour and the
  // rest of each cell in the second.
  kReplace = 1,
  // Shapes and glyph pixels in the first colour where the line pattern (or glyph) has a
  // set bit; other pixels stay.
  kTransparent = 2,
  // The first colour XOR-ed into the pixels where the pattern or glyph has a set bit;
  // drawing the same thing twice restores the screen.
  kXor = 3,
  // Shapes are drawn where the line pattern has a clear bit; text draws its glyph pixels
  // in the first colour and leaves the rest of the cell, so an underscore can be drawn
  // under a letter without erasing it.
  kReverseTransparent = 4,
};

inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsHeight = 480;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

inline constexpr int kModeText = 3;        // 80 x 25 colour text
inline constexpr int kModeGraphics = 0x12;  // 640 x 480, 16 colours

// Switches the video mode (kModeText or kModeGraphics); the new mode starts cleared.
void set_video_mode(int mode);
int video_mode();

// The screen size of the current mode in pixels (640 x 480 in graphics mode).
int screen_width();
int screen_height();

// The RGB value of palette index 0 to 15 (the standard 16 VGA colours).
uint32_t palette_rgb(int index);

// --- Drawing state ------------------------------------------------------------------
void set_colors(int first, int second);
void set_first_color(int color);
void set_second_color(int color);
int first_color();
int second_color();
// In graphics mode: the high four bits give the first colour, the low four the second.
// In text mode: the PC text attribute of the following output (foreground low nibble).
void set_color_attribute(int attribute);
void set_write_mode(WriteMode mode);
WriteMode write_mode();
void set_line_style(uint16_t pattern);  // bit 15 first; 0xFFFF solid
void set_line_width(int width);
// Character height of text drawing: 16 (the default) or 8.
void set_font_height(int height);
int font_height();
// Bold text: every glyph row OR-ed with itself shifted one pixel to the right.
void set_bold(bool bold);

// The window layer draws relative to an origin and clips to a rectangle (inclusive).
// reset_view() returns to the whole screen with origin (0, 0).
void set_view(int origin_x, int origin_y, int clip_x1, int clip_y1, int clip_x2, int clip_y2);
void reset_view();

// Back to the start state: colours 15 on 0, replace, solid lines of width 1, 8 x 16
// font, not bold, whole-screen view.
void reset_drawing_state();

// The whole drawing state, as the setters above leave it.
struct DrawState {
  uint8_t first = 15;
  uint8_t second = 0;
  WriteMode write_mode = WriteMode::kReplace;
  uint16_t line_pattern = 0xFFFF;
  int line_width = 1;
  int font_height = 16;
  bool bold = false;
  int origin_x = 0;
  int origin_y = 0;
  int clip_x1 = 0;
  int clip_y1 = 0;
  int clip_x2 = kGraphicsWidth - 1;
  int clip_y2 = kGraphicsHeight - 1;
};

// Keeps the caller's drawing state while a layer draws in its own: takes it when made,
// puts it back when it goes.
class SavedDrawingState {
 public:
  SavedDrawingState();
  ~SavedDrawingState();
  SavedDrawingState(const SavedDrawingState&) = delete;
  SavedDrawingState& operator=(const SavedDrawingState&) = delete;

 private:
  DrawState saved_;
};

// --- Graphics primitives (corners inclusive, in either order) -------------------------
void draw_pixel(int x, int y);
void draw_line(int x1, int y1, int x2, int y2);
void draw_rectangle(int x1, int y1, int x2, int y2);
void fill_rectangle(int x1, int y1, int x2, int y2);
// Fills the whole screen with a colour, ignoring the view and the write mode.
void clear_screen(int color = 0);

// A saved screen rectangle; drawn back with put_image at any place in replace mode.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
ScreenImage save_rectangle(int x1, int y1, int x2, int y2);
void put_image(int x, int y, const ScreenImage& image);

// Text at pixel positions: the left edge of the first character at x and the bottom pixel
// row of the characters at y, in the current font, colours and write mode. Every byte is
// a glyph of code page 437.
void draw_text(int x, int y, std::string_view text);

// --- Reading back ---------------------------------------------------------------------
// The palette index at (x, y) of the graphics framebuffer; 0 outside it.
int pixel(int x, int y);
const std::vector<uint8_t>& framebuffer();

// Text mode cells: character and PC attribute.
struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
};
const std::vector<TextCell>& text_cells();

// The picture of the current mode as 0xRRGGBB values, row by row (640 x 480 in graphics
// mode, 640 x 400 in text mode with the text cursor shown).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
};
Picture render_picture();

// Rises by one with every change of what the screen shows; backends present on change.
uint64_t screen_generation();

// --- Video memory -----------------------------------------------------------------------
// The graphics framebuffer (kGraphicsWidth x kGraphicsHeight palette indices, row by row)
// and the text cells (kTextColumns x kTextRows, row by row), to change in place. A layer
// that changes them calls mark_screen_changed() so that the change is shown.
std::span<uint8_t> video_pixels();
std::span<TextCell> video_cells();
void mark_screen_changed();

}  // namespace platform
