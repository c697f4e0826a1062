// The file selector: a title, the path with mask, a scrolling list of directories and
// matching files, a name field, a drive field and the buttons "Return" and "  Cancel".
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "kit.h"
#include "places.h"
#include "platform/machine/record.h"
#include "platform/bios/sound.h"
#include "platform/runtime/texts.h"

namespace platform {
namespace {

using dialogs::DialogEvent;
using dialogs::Entry;
using dialogs::Place;
using dialogs::Rect;

// Centred on a 640 x 480 screen the box's corner lands at (104, 104).
constexpr int kWidth = 432;
constexpr int kHeight = 272;
// Twelve rows of 16 pixels fill 192 of the list's 200 rows, leaving 4 above and below.
constexpr int kRows = 12;
constexpr int kRowHeight = 16;
// An 8.3 name at its longest is 8 + 1 + 3 = 12 characters.
constexpr int kNameLength = 12;
// Compared with the difference of two bios_ticks values; unsigned subtraction keeps the difference
// right if the counter wraps.
constexpr uint32_t kDoubleClickTicks = 9;

// Where everything lies, from the box's top-left corner.
struct SelectorLayout {
  // All absolute screen coordinates, computed once from the box.
  Rect box, title, path, list, up, down, track, name, drive, drive_arrow, ok, cancel;

  // The up arrow, track and down arrow stack into exactly the list's height: 60-79, 80-239,
  // 240-259.
  explicit SelectorLayout(const Rect& b)
      : box(b),
        title{b.x1 + 4, b.y1 + 4, b.x2 - 4, b.y1 + 23},
        path{b.x1 + 12, b.y1 + 30, b.x2 - 12, b.y1 + 51},
        list{b.x1 + 12, b.y1 + 60, b.x1 + 183, b.y1 + 259},
        up{b.x1 + 186, b.y1 + 60, b.x1 + 205, b.y1 + 79},
        down{b.x1 + 186, b.y1 + 240, b.x1 + 205, b.y1 + 259},
        track{b.x1 + 186, b.y1 + 80, b.x1 + 205, b.y1 + 239},
        name{b.x1 + 224, b.y1 + 82, b.x1 + 419, b.y1 + 103},
        drive{b.x1 + 224, b.y1 + 136, b.x1 + 291, b.y1 + 157},
        drive_arrow{b.x1 + 268, b.y1 + 138, b.x1 + 289, b.y1 + 155},
        ok{b.x1 + 240, b.y1 + 196, b.x1 + 403, b.y1 + 219},
        cancel{b.x1 + 240, b.y1 + 232, b.x1 + 403, b.y1 + 255} {}

  // The row of the list under (x, y), or -1.
  int row_at(int x, int y) const {
    // Rows past the last entry are still returned; callers check them against the entry count.
    // Example: y = list.y1 + 4 + 35 gives row 2.
    if (x < list.x1 + 4 || x > list.x2 - 4 || y < list.y1 + 4 || y >= list.y1 + 4 + kRows * kRowHeight) return -1;
    return (y - list.y1 - 4) / kRowHeight;
  }
  Rect row(int r) const {
    const int y = list.y1 + 4 + r * kRowHeight;
    return {list.x1 + 4, y, list.x2 - 4, y + kRowHeight - 1};
  }
};

// The text's baseline sits 5 rows above the field's bottom edge.
void draw_field(const Rect& r, std::string_view text) {
  const auto colors = dialogs::look_colors(0);
  draw_sunken_panel(r.x1, r.y1, r.x2, r.y2, dialogs::pair(3).second, colors);
  dialogs::draw_plain_text(r.x1 + 6, r.y2 - 5, text, dialogs::pair(3).first);
}

// A pressed box shifts its glyph one pixel right and down, since the bool adds 0 or 1.
void draw_arrow_box(const Rect& r, char glyph, bool pressed) {
  const auto colors = dialogs::look_colors(0);
  if (pressed) draw_sunken_panel(r.x1, r.y1, r.x2, r.y2, colors.face, colors);
  else draw_raised_panel(r.x1, r.y1, r.x2, r.y2, colors.face, colors);
  dialogs::draw_plain_text((r.x1 + r.x2 + 1) / 2 - 4 + pressed, (r.y1 + r.y2) / 2 + 6 + pressed, std::string(1, glyph),
                           colors.text);
}

// The constructor reads the list and places the highlight without drawing; run draws everything
// and loops until a result.
class Selector {
 public:
  // input_ is declared first among the members, so it is built first, as this list's order shows;
  // the proposed name is cut to 12 characters and put in upper case.
  Selector(std::string_view title, const Place& place, std::string_view proposed_name, dialogs::CloseHandOn& close)
      : input_(close),
        at_(dialogs::keep_on_screen((screen_width() - kWidth) / 2, (screen_height() - kHeight) / 2, kWidth, kHeight)),
        title_(title),
        place_(place),
        name_(to_upper_437(std::string(proposed_name.substr(0, kNameLength)))) {
    // The loop does not stop at a match; drawn false only sets top_, since nothing is on the
    // screen yet.
    relist();
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!entries_[i].directory && entries_[i].name == name_) move_cursor(static_cast<int>(i), false);
  }

  // Runs the dialog: the chosen path, or "" when cancelled.
  std::string run() {
    // The keeper restores the screen under the box on every return from the loop.
    dialogs::ScreenKeeper keeper(at_.box);
    draw();
    for (;;) {
      const DialogEvent e = input_.next();
      std::optional<std::string> result;
      if (e.kind == DialogEvent::kClose) return std::string();  // as Cancel; the program hears of the close next
      if (e.kind == DialogEvent::kKey) result = on_key(e.key);
      else if (e.kind == DialogEvent::kPress && e.button == kLeftButton) result = on_click(e);
      // An empty string means cancelled; no value keeps the dialog open.
      if (result) return *result;
    }
  }

  // Read by file_selector after run to remember where the selector ended.
  const Place& place() const { return place_; }

 private:
  // --- Drawing ----------------------------------------------------------------------------
  void draw() {
    const auto colors = dialogs::look_colors(0);
    dialogs::draw_dialog_box(at_.box, colors);
    set_write_mode(WriteMode::kReplace);
    set_first_color(dialogs::pair(7).second);
    fill_rectangle(at_.title.x1, at_.title.y1, at_.title.x2, at_.title.y2);
    // The title band is 424 pixels wide, so 53 - 2 = 51 columns; it is centred by taking off 4
    // pixels per character.
    const std::string title = dialogs::clip_text(title_, at_.title.width() / 8 - 2);
    set_bold(true);
    dialogs::draw_plain_text((at_.title.x1 + at_.title.x2 + 1) / 2 - static_cast<int>(title.size()) * 4,
                             at_.title.y2 - 4, title, dialogs::pair(7).first);
    set_bold(false);
    const int label = dialogs::pair(0).first;
    dialogs::draw_plain_text(at_.name.x1, at_.name.y1 - 6, "Name:", label);
    dialogs::draw_plain_text(at_.drive.x1, at_.drive.y1 - 6, "Drive:", label);
    draw_path();
    draw_list();
    draw_name();
    draw_drive();
    draw_arrow_box(at_.up, '\x1E', false);
    draw_arrow_box(at_.down, '\x1F', false);
    draw_look_button(at_.ok.x1, at_.ok.y1, at_.ok.x2, at_.ok.y2, "Return", true, false, colors);
    draw_look_button(at_.cancel.x1, at_.cancel.y1, at_.cancel.x2, at_.cancel.y2, "  Cancel", false, false, colors);
  }

  // A long path keeps its tail behind "...": the field holds 408 / 8 - 2 = 49 columns, so a
  // 60-character path shows "..." and its last 46.
  void draw_path() {
    std::string text = place_.search_mask();
    const size_t columns = static_cast<size_t>(at_.path.width() / 8 - 2);
    if (text.size() > columns) text = "..." + text.substr(text.size() - columns + 3);
    draw_field(at_.path, text);
  }

  // Screen row r shows entries_[top_ + r]; rows past the end are only filled with the background.
  void draw_row(int r) {
    const Rect row = at_.row(r);
    const int index = top_ + r;
    const bool highlighted = index == cursor_;
    set_write_mode(WriteMode::kReplace);
    set_first_color(highlighted ? dialogs::pair(5).first : dialogs::pair(3).second);
    fill_rectangle(row.x1, row.y1, row.x2, row.y2);
    if (index >= static_cast<int>(entries_.size())) return;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    const int color = highlighted ? dialogs::pair(5).second
                      : entry.directory ? dialogs::pair(2).first
                                        : dialogs::pair(3).first;
    dialogs::draw_plain_text(row.x1 + 4, row.y2, entry.directory ? entry.name + "\\" : entry.name, color);
  }

  void draw_list() {
    const auto colors = dialogs::look_colors(0);
    draw_sunken_panel(at_.list.x1, at_.list.y1, at_.list.x2, at_.list.y2, dialogs::pair(3).second, colors);
    for (int r = 0; r < kRows; ++r) draw_row(r);
    draw_slider();
  }

  // The slider's length follows the share of entries in view, at least 12 pixels. Example: 48
  // entries, inner 156: length 39; top_ 18 of 36 gives offset (156 - 39) * 18 / 36 = 58.
  void draw_slider() {
    const auto colors = dialogs::look_colors(0);
    const Rect& t = at_.track;
    draw_sunken_panel(t.x1, t.y1, t.x2, t.y2, colors.dark, colors);
    const int count = static_cast<int>(entries_.size());
    const int inner = t.height() - 4;
    const int length = count <= kRows ? inner : std::max(12, inner * kRows / count);
    const int offset = count <= kRows ? 0 : (inner - length) * top_ / (count - kRows);
    draw_raised_panel(t.x1 + 2, t.y1 + 2 + offset, t.x2 - 2, t.y1 + 1 + offset + length, colors.face, colors);
  }

  // The "_" marks the end of the typed name.
  void draw_name() { draw_field(at_.name, name_ + "_"); }

  void draw_drive() {
    draw_field(at_.drive, std::string(1, drive_letter(place_.drive)) + ":");
    draw_arrow_box(at_.drive_arrow, '\x1F', false);
  }

  // --- The list -----------------------------------------------------------------------
  void relist() {
    entries_ = dialogs::read_entries(place_);
    top_ = 0;
    cursor_ = -1;
  }

  // The name field is left for callers, which clear and draw it themselves.
  void show_place() {
    relist();
    draw_path();
    draw_list();
    draw_drive();
  }

  // Clamped to 0 through count - 12; with 20 entries top_ stays within 0-8. Nothing is redrawn
  // when it does not change.
  void scroll_to(int top) {
    top = std::clamp(top, 0, std::max(0, static_cast<int>(entries_.size()) - kRows));
    if (top == top_) return;
    top_ = top;
    for (int r = 0; r < kRows; ++r) draw_row(r);
    draw_slider();
  }

  // Moves the highlight to an entry (kept in view); a file's name goes to the name field,
  // a directory empties it.
  void move_cursor(int index, bool drawn = true) {
    if (entries_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
    const int before = cursor_;
    cursor_ = index;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    name_ = entry.directory ? "" : entry.name;
    if (!drawn) {
      top_ = std::clamp(index - kRows + 1, 0, index);
      return;
    }
    // Scrolling first lets the old row be redrawn only if it is still in view.
    if (index < top_) scroll_to(index);
    else if (index >= top_ + kRows) scroll_to(index - kRows + 1);
    if (before >= top_ && before < top_ + kRows) draw_row(before - top_);
    draw_row(cursor_ - top_);
    draw_name();
  }

  // Typing calls this so Enter takes the typed name rather than a highlighted entry.
  void clear_cursor() {
    const int before = cursor_;
    cursor_ = -1;
    if (before >= top_ && before < top_ + kRows) draw_row(before - top_);
  }

  // The entry is a subdirectory name or ".." for the parent, as open_directory takes it.
  void open(const std::string& entry) {
    place_.directory = dialogs::open_directory(place_.directory, entry);
    name_.clear();
    draw_name();
    show_place();
  }

  // The DOS current directory of the drive of a letter, the mask kept; a drive that does
  // not exist changes nothing.
  void change_drive(char letter) {
    place_ = dialogs::resolve_place(std::string(1, letter) + ":" + place_.mask, place_);
    name_.clear();
    draw_name();
    show_place();
  }

  // The pop-up opens just below the drive field; choice n is letters[n - 1], and 0, -1 or -2
  // change nothing.
  void choose_drive() {
    const std::string letters = dialogs::drive_letters();
    std::string items = "Drive";
    for (char letter : letters) items += std::string("|_") + letter + ":";
    const int choice = popup_menu(items, at_.drive.x1, at_.drive.y2 + 2, kPopupAt);
    if (choice >= 1) change_drive(letters[static_cast<size_t>(choice - 1)]);
  }

  // --- Keys and clicks -------------------------------------------------------------------
  std::optional<std::string> on_key(int word) {
    // Esc cancels with the empty string.
    if (dialogs::is_esc(word)) return std::string();
    if (dialogs::is_enter(word)) return take();
    const int count = static_cast<int>(entries_.size());
    switch (dialogs::extended_scan(word)) {
      // An ordinary character goes on to type; other extended keys are ignored.
      case 0: break;
      case dialogs::kScanUp: move_cursor(cursor_ < 0 ? 0 : cursor_ - 1); return {};
      case dialogs::kScanDown: move_cursor(cursor_ < 0 ? 0 : cursor_ + 1); return {};
      // PgUp with no highlight (-13) and Up from the first entry are clamped to entry 0.
      case dialogs::kScanPgUp: move_cursor(cursor_ - kRows); return {};
      // PgDn with no highlight lands on row 11, the last of the first page.
      case dialogs::kScanPgDn: move_cursor(cursor_ < 0 ? kRows - 1 : cursor_ + kRows); return {};
      case dialogs::kScanHome: move_cursor(0); return {};
      case dialogs::kScanEnd: move_cursor(count - 1); return {};
      default: return {};
    }
    type(dialogs::key_char(word));
    return {};
  }

  // A character typed into the name field; Backspace takes the last one away.
  void type(int c) {
    // Control characters, DEL, a full field and characters not allowed in a mask (besides "." and
    // ":") ring the bell and change nothing.
    if (c == 8) {
      if (!name_.empty()) name_.pop_back();
    } else if (c < 32 || c == 127 || name_.size() >= kNameLength ||
               !(c == '.' || c == ':' || dialogs::is_file_name(std::string(1, static_cast<char>(c)), true))) {
      bell();
      return;
    } else {
      name_ += to_upper_437(std::string(1, static_cast<char>(c)));
    }
    clear_cursor();
    draw_name();
  }

  // Enter or Return: opens the highlighted directory, takes a drive ("D:"), a mask or a
  // directory typed into the name field, or ends with the chosen path.
  std::optional<std::string> take() {
    // The tests run in order: highlighted directory, empty name (the folder itself), a drive, a
    // mask, a listed directory's name, then a file name; anything else rings the bell.
    if (cursor_ >= 0 && entries_[static_cast<size_t>(cursor_)].directory) {
      open(entries_[static_cast<size_t>(cursor_)].name);
      return {};
    }
    if (name_.empty()) return place_.folder();
    // A letter that is not an existing drive goes on to the later tests.
    if (name_.size() == 2 && name_[1] == ':' && dialogs::drive_letters().find(name_[0]) != std::string::npos) {
      change_drive(name_[0]);
      return {};
    }
    if (name_.find_first_of("*?") != std::string::npos && dialogs::is_file_name(name_, true)) {
      place_.mask = name_;
      name_.clear();
      draw_name();
      show_place();
      return {};
    }
    for (const Entry& entry : entries_)
      if (entry.directory && entry.name == name_) {
        open(entry.name);
        return {};
      }
    if (dialogs::is_file_name(name_)) return place_.folder() + name_;
    bell();
    return {};
  }

  // The buttons act only when released inside; Return is redrawn unpressed because take may keep
  // the dialog open.
  std::optional<std::string> on_click(const DialogEvent& e) {
    const auto colors = dialogs::look_colors(0);
    auto button = [&](const Rect& r, std::string_view label, bool highlighted) {
      return input_.track(r, [&](bool down) { draw_look_button(r.x1, r.y1, r.x2, r.y2, label, highlighted, down, colors); });
    };
    // One row per press; holding the button does not repeat.
    auto arrow = [&](const Rect& r, char glyph, int step) {
      draw_arrow_box(r, glyph, true);
      scroll_to(top_ + step);
      input_.wait_release();
      draw_arrow_box(r, glyph, false);
    };
    if (at_.ok.contains(e.x, e.y)) {
      if (!button(at_.ok, "Return", true)) return {};
      const auto result = take();
      draw_look_button(at_.ok.x1, at_.ok.y1, at_.ok.x2, at_.ok.y2, "Return", true, false, colors);
      return result;
    }
    if (at_.cancel.contains(e.x, e.y)) {
      if (button(at_.cancel, "  Cancel", false)) return std::string();
      return {};
    }
    if (at_.up.contains(e.x, e.y)) {
      arrow(at_.up, '\x1E', -1);
    } else if (at_.down.contains(e.x, e.y)) {
      arrow(at_.down, '\x1F', 1);
    } else if (at_.track.contains(e.x, e.y)) {
      // A click above the slider's middle pages up 12 rows, below it pages down.
      scroll_to(e.y < slider_middle() ? top_ - kRows : top_ + kRows);
    } else if (at_.drive.contains(e.x, e.y)) {
      // The button is up before the pop-up opens.
      input_.wait_release();
      choose_drive();
    } else if (const int r = at_.row_at(e.x, e.y); r >= 0 && top_ + r < static_cast<int>(entries_.size())) {
      return click_entry(top_ + r);
    }
    return {};
  }

  // Repeats draw_slider's geometry, so the two must change together.
  int slider_middle() const {
    const int count = static_cast<int>(entries_.size());
    if (count <= kRows) return (at_.track.y1 + at_.track.y2) / 2;
    const int inner = at_.track.height() - 4;
    const int length = std::max(12, inner * kRows / count);
    return at_.track.y1 + 2 + (inner - length) * top_ / (count - kRows) + length / 2;
  }

  // A click on an entry highlights it; a second click on it soon after opens a directory
  // or ends with the file.
  std::optional<std::string> click_entry(int index) {
    const uint32_t now = bios_ticks();
    // A double click is a second click on the highlighted entry, the one clicked last, within 9
    // ticks.
    const bool twice = index == cursor_ && index == last_click_ && now - last_click_ticks_ <= kDoubleClickTicks;
    last_click_ = index;
    last_click_ticks_ = now;
    if (!twice) {
      move_cursor(index);
      return {};
    }
    // Reset so a third click is not taken as another double click.
    last_click_ = -1;
    input_.wait_release();
    return take();
  }

  dialogs::InputPoller input_;
  SelectorLayout at_;
  std::string title_;
  Place place_;
  std::string name_;
  std::vector<Entry> entries_;
  int top_ = 0;
  int cursor_ = -1;
  int last_click_ = -1;
  uint32_t last_click_ticks_ = 0;
};

}  // namespace

// The CloseHandOn comes first so it ends after the record; the selector's own folder is remembered
// between calls and used as the base that path_mask is resolved against.
std::string file_selector(std::string_view title, std::string_view path_mask, std::string_view proposed_name) {
  if (refused_after_close(Started::kDialog)) return {};
  dialogs::CloseHandOn close(CloseAnswer::kNoAction);
  std::string result;
  if (video_mode() == kModeGraphics) {
    auto& own = dialogs::dialog_state().selector_directory;
    const Place base = own.empty() ? dialogs::dos_current_place() : dialogs::resolve_place(own, dialogs::dos_current_place());
    Selector selector(title, dialogs::resolve_place(path_mask, base), proposed_name, close);
    // The own folder is updated only when a path is chosen, to the folder the selector stood in at
    // the end.
    result = to_upper_437(selector.run());
    if (!result.empty()) own = selector.place().folder();
  }
  // Recorded as title, path with mask and result separated by tabs; a cancel or a text-mode call
  // records an empty result.
  record("selector", std::string(title) + "\t" + std::string(path_mask) + "\t" + result);
  return result;
}

}  // namespace platform
