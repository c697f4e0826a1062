// The alert box: an icon, up to 16 lines of text and a row of buttons, centred.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "kit.h"
#include "platform/vga/font.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

using dialogs::DialogEvent;
using dialogs::Rect;

// Alert measures in pixels; lines beyond kMaxLines are dropped.
constexpr int kMaxLines = 16;
constexpr int kMargin = 16;
constexpr int kIconSize = 40;
constexpr int kIconGap = 16;
constexpr int kLineHeight = 16;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 16;
constexpr int kButtonMinWidth = 72;

// The geometry worked out once by lay_out and shared by drawing and hit tests; buttons holds one
// rectangle per label, in the same order.
struct AlertLayout {
  Rect box;
  int icon = 0;
  int icon_x = 0, icon_y = 0;
  std::vector<std::string> lines;
  int text_x = 0, text_y = 0;  // baseline of the first line
  std::vector<std::string> labels;
  std::vector<Rect> buttons;
};

AlertLayout lay_out(int icon, std::string_view text, std::string_view buttons) {
  AlertLayout a;
  // An icon number outside 1 to 3 draws no icon and takes no room.
  a.icon = (icon >= kIconExclamation && icon <= kIconStop) ? icon : kIconNone;
  a.lines = dialogs::split_bars(text);
  if (a.lines.size() > kMaxLines) a.lines.resize(kMaxLines);
  if (!buttons.empty()) a.labels = dialogs::split_bars(buttons);

  const int icon_room = a.icon ? kIconSize + kIconGap : 0;
  // Columns of 8 pixels left for text: on a 640-wide screen with an icon, (640 - 16 - 32 - 56) / 8
  // = 67, and longer lines are clipped to that.
  const int max_columns = (screen_width() - 16 - 2 * kMargin - icon_room) / 8;
  int columns = 0;
  for (auto& line : a.lines) {
    line = dialogs::clip_text(line, max_columns);
    columns = std::max(columns, static_cast<int>(line.size()));
  }
  int label_columns = 0;
  for (const auto& label : a.labels) label_columns = std::max(label_columns, static_cast<int>(label_width(label)));
  // All buttons share one width, the widest label plus 24 pixels, at least 72; two buttons give a
  // row of 2 * 72 + 16 = 160.
  const int button_width = std::max(kButtonMinWidth, label_columns * 8 + 24);
  const int count = static_cast<int>(a.labels.size());
  const int row_width = count * button_width + std::max(0, count - 1) * kButtonGap;

  const int text_height = static_cast<int>(a.lines.size()) * kLineHeight;
  const int body_height = std::max(text_height, a.icon ? kIconSize : 0);
  // The wider of the text (with the icon's room) and the button row, plus both margins, never
  // wider than the screen.
  const int width = std::min(screen_width(), std::max(icon_room + columns * 8, row_width) + 2 * kMargin);
  // Three 16-high lines beside an icon give 16 + 48 + (16 + 24 + 4) + 16 = 124; without buttons
  // the row and its margin take no height.
  const int height = kMargin + body_height + (count ? kMargin + kButtonHeight + 4 : 0) + kMargin;
  a.box = dialogs::keep_on_screen((screen_width() - width) / 2, (screen_height() - height) / 2, width, height);

  a.icon_x = a.box.x1 + kMargin;
  a.icon_y = a.box.y1 + kMargin;
  a.text_x = a.box.x1 + kMargin + icon_room;
  // Text shorter than the icon is centred beside it; adding kLineHeight - 3 turns the line's top
  // into its baseline.
  a.text_y = a.box.y1 + kMargin + (body_height - text_height) / 2 + kLineHeight - 3;
  // The button row is centred on the box's middle column.
  int x = (a.box.x1 + a.box.x2 + 1) / 2 - row_width / 2;
  // The 2 pixels here and the 4 counted in the height leave room for the focus frame drawn 2
  // pixels outside each button.
  const int y = a.box.y1 + kMargin + body_height + kMargin + 2;
  for (int i = 0; i < count; ++i, x += button_width + kButtonGap)
    a.buttons.push_back({x, y, x + button_width - 1, y + kButtonHeight - 1});
  return a;
}

// --- Icons ------------------------------------------------------------------------------

// Fills the rows of a shape symmetric about x = cx + 0.5, each row given its half width.
template <typename HalfWidth>
void fill_symmetric(int cx, int top, int rows, int color, HalfWidth half) {
  // Row r spans cx - h + 1 to cx + h, 2h pixels centred between cx and cx + 1; rows with a half
  // width of 0 or less stay empty.
  set_write_mode(WriteMode::kReplace);
  set_first_color(color);
  for (int r = 0; r < rows; ++r) {
    const int h = half(r);
    if (h > 0) draw_line(cx - h + 1, top + r, cx + h, top + r);
  }
}

// A character of the 8 x 16 font at twice its size, its top left at (x, y).
void draw_big_glyph(int x, int y, unsigned char c, int color) {
  // Each set bit, most significant leftmost, becomes a 2 x 2 block, giving a 16 x 32 character.
  const uint8_t* rows = glyph_rows(c, 16);
  set_write_mode(WriteMode::kReplace);
  set_first_color(color);
  for (int r = 0; r < 16; ++r)
    for (int b = 0; b < 8; ++b)
      if ((rows[r] >> (7 - b)) & 1) fill_rectangle(x + 2 * b, y + 2 * r, x + 2 * b + 1, y + 2 * r + 1);
}

void draw_exclamation(int x, int y) {
  const int cx = x + kIconSize / 2 - 1;
  const int outline = dialogs::pair(6).second;
  // A triangle whose half width is (r + 1) * 20 / 40: row 0 is empty, row 1 one pixel each side,
  // row 39 the full 40 pixels.
  fill_symmetric(cx, y, kIconSize, outline, [](int r) { return (r + 1) * 20 / kIconSize; });
  // The inner triangle starts 3 rows lower and one pixel narrower each side, leaving the outline
  // as a border.
  fill_symmetric(cx, y + 3, kIconSize - 5, dialogs::pair(8).first, [](int r) { return (r + 1) * 20 / kIconSize - 1; });
  set_first_color(outline);
  // The bar and, below a 2-pixel gap, the dot of the mark, each 4 pixels wide and centred on the
  // icon.
  fill_rectangle(cx - 1, y + 14, cx + 2, y + 28);
  fill_rectangle(cx - 1, y + 31, cx + 2, y + 34);
}

void draw_question(int x, int y) {
  const int cx = x + kIconSize / 2 - 1;
  auto disc = [](double radius) {
    return [radius](int r) {
      const double dy = r + 0.5 - radius;
      // The half width of a disc at row r: the chord through the row's middle, dy from the centre,
      // rounded; rows outside it give 0.
      return static_cast<int>(std::lround(std::sqrt(std::max(0.0, radius * radius - dy * dy))));
    };
  };
  fill_symmetric(cx, y, kIconSize, dialogs::pair(6).second, disc(kIconSize / 2.0));
  fill_symmetric(cx, y + 2, kIconSize - 4, dialogs::pair(5).first, disc(kIconSize / 2.0 - 2));
  // The doubled glyph, 16 wide from cx - 7, is centred on the disc's axis between cx and cx + 1.
  draw_big_glyph(cx - 7, y + 3, '?', dialogs::pair(5).second);
}

void draw_stop(int x, int y) {
  const int cx = x + kIconSize / 2 - 1;
  auto octagon = [](int size) {
    return [size](int r) {
      // For size 40 the corner is 12 rows: row 0 has half width 20 - 12 = 8, rows 12 to 27 the
      // full 20.
      const int corner = size * 3 / 10;
      const int from_edge = std::min(r, size - 1 - r);
      return size / 2 - std::max(0, corner - from_edge);
    };
  };
  fill_symmetric(cx, y, kIconSize, dialogs::pair(6).second, octagon(kIconSize));
  fill_symmetric(cx, y + 2, kIconSize - 4, dialogs::pair(8).second, octagon(kIconSize - 4));
  set_bold(true);
  // Four bold characters, 32 pixels, from x + 4 centre the word in the 40-pixel icon.
  dialogs::draw_plain_text(x + 4, y + 27, "STOP", dialogs::pair(8).first);
  set_bold(false);
}

void draw_icon(int icon, int x, int y) {
  switch (icon) {
    case kIconExclamation: draw_exclamation(x, y); break;
    case kIconQuestion: draw_question(x, y); break;
    case kIconStop: draw_stop(x, y); break;
    default: break;
  }
}

// --- The box ----------------------------------------------------------------------------

void draw_button(const AlertLayout& a, int index, int highlighted, bool pressed) {
  // index counts from 0 and highlighted from 1, so index + 1 == highlighted marks the focus.
  const Rect& r = a.buttons[static_cast<size_t>(index)];
  const auto colors = dialogs::look_colors(0);
  // Clear the focus frame's place first, so that a highlight that moves leaves nothing behind.
  set_write_mode(WriteMode::kReplace);
  set_first_color(colors.face);
  draw_rectangle(r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 2);
  draw_rectangle(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1);
  draw_look_button(r.x1, r.y1, r.x2, r.y2, a.labels[static_cast<size_t>(index)], index + 1 == highlighted, pressed,
                   colors);
}

void draw_alert(const AlertLayout& a, int highlighted) {
  dialogs::draw_dialog_box(a.box, dialogs::look_colors(0));
  draw_icon(a.icon, a.icon_x, a.icon_y);
  for (size_t i = 0; i < a.lines.size(); ++i)
    dialogs::draw_plain_text(a.text_x, a.text_y + static_cast<int>(i) * kLineHeight, a.lines[i], dialogs::pair(0).first);
  for (size_t i = 0; i < a.buttons.size(); ++i) draw_button(a, static_cast<int>(i), highlighted, false);
}

int run_alert(const AlertLayout& a, int default_button, dialogs::CloseHandOn& close) {
  const int count = static_cast<int>(a.labels.size());
  // A default outside 1 to count leaves no button highlighted; Enter then returns 0.
  int highlighted = (default_button >= 1 && default_button <= count) ? default_button : 0;
  // The keeper is made before the first drawing, so the screen under the box is saved before it is
  // covered.
  dialogs::ScreenKeeper keeper(a.box);
  dialogs::InputPoller input(close);
  draw_alert(a, highlighted);
  auto move_highlight = [&](int to) {
    const int before = highlighted;
    highlighted = to;
    if (before) draw_button(a, before - 1, highlighted, false);
    draw_button(a, highlighted - 1, highlighted, false);
  };
  // A close does not answer an alert: the poller keeps it for the program until then, and
  // the button chosen may still do what it offered.
  for (;;) {
    const DialogEvent e = input.next();
    if (e.kind == DialogEvent::kKey) {
      if (dialogs::is_enter(e.key)) return highlighted;
      if (dialogs::is_esc(e.key)) return 0;
      const int scan = dialogs::extended_scan(e.key);
      // Left from the first button, or with none highlighted, wraps to the last; Right from the
      // last wraps to the first; both need at least one button.
      if (count && scan == dialogs::kScanLeft) move_highlight(highlighted <= 1 ? count : highlighted - 1);
      else if (count && scan == dialogs::kScanRight) move_highlight(highlighted >= count ? 1 : highlighted + 1);
      else if (const int hot = dialogs::hot_key_index(a.labels, e.key); hot >= 0) return hot + 1;
    } else if (e.kind == DialogEvent::kPress && e.button == kLeftButton) {
      const int index = dialogs::rect_at(a.buttons, e.x, e.y);
      // A left press outside every button is ignored.
      if (index < 0) continue;
      auto pressed = [&](bool down) { draw_button(a, index, highlighted, down); };
      // track redraws the button pressed or released as the pointer moves; the button is given
      // only when track returns true.
      if (input.track(a.buttons[static_cast<size_t>(index)], pressed)) return index + 1;
    }
  }
}

}  // namespace

int alert_box(int icon, std::string_view text, int default_button, std::string_view buttons) {
  // When refused_after_close says so, no box is shown, nothing is recorded and 0 is returned.
  if (refused_after_close(Started::kDialog)) return 0;
  dialogs::CloseHandOn close(CloseAnswer::kButton);
  int result = 0;
  // Outside the graphics mode no box is drawn and the result stays 0, but the call is still
  // recorded.
  if (video_mode() == kModeGraphics) result = run_alert(lay_out(icon, text, buttons), default_button, close);
  // The record holds the text, the button labels and the result, separated by tabs.
  record("alert", std::string(text) + "\t" + std::string(buttons) + "\t" + std::to_string(result));
  return result;
}

}  // namespace platform
