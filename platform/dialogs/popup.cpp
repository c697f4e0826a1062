// The pop-up menu: a title over a column of items, placed at a point or centred.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "kit.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

using dialogs::DialogEvent;
using dialogs::Rect;

// The border is added twice to the height and taken off both sides of each item row, so the items
// sit inside the outline and edges.
constexpr int kBorder = 4;      // outline, edges and one pixel of face
constexpr int kTextInset = 12;  // from the box's edge to the text
constexpr int kTitleHeight = 22;
constexpr int kItemHeight = 18;

// Filled once by lay_out, then only read by the drawing, hit-testing and loop code; labels[i]
// belongs to items[i], and rule_y >= 0 is the test for drawing the title.
struct PopupLayout {
  Rect box;
  std::string title;
  int title_baseline = 0;
  int rule_y = -1;  // the line under the title; -1 without a title
  std::vector<std::string> labels;
  std::vector<Rect> items;
};

// The result may lie off the screen; lay_out passes it through keep_on_screen. Example: width 96
// centred on x 320 gives 320 - 48 = 272.
int left_for_mode(int mode, int x, int width) {
  if (mode == kPopupCentredOn) return x - width / 2;
  if (mode == kPopupScreenCentre) return (screen_width() - width) / 2;
  return x;
}

// As left_for_mode, for rows: height 90 centred on the 480-row screen gives (480 - 90) / 2 = 195.
int top_for_mode(int mode, int y, int height) {
  if (mode == kPopupCentredOn) return y - height / 2;
  if (mode == kPopupScreenCentre) return (screen_height() - height) / 2;
  return y;
}

// Lays out the menu; FALSE when it has no items or does not fit on the screen.
bool lay_out(std::string_view list, int x, int y, int mode, PopupLayout& p) {
  // The first part is the title and the rest are items, so a list without "|" has a title and zero
  // items.
  std::vector<std::string> parts = dialogs::split_bars(list);
  p.title = parts.front();
  p.labels.assign(parts.begin() + 1, parts.end());
  const int count = static_cast<int>(p.labels.size());
  // An empty title takes no room and, with rule_y left at -1, draws no rule.
  const int title_room = p.title.empty() ? 0 : kTitleHeight + 4;
  // With a title and three items: 8 + 26 + 3 * 18 + 2 = 90 rows.
  const int height = 2 * kBorder + title_room + count * kItemHeight + 2;
  // Both failures return before anything is drawn, so popup_menu gives 0 without reading input; 40
  // items need 8 + 26 + 720 + 2 = 756 rows, more than 480.
  if (count == 0 || height > screen_height()) return false;

  // Columns are 8 pixels wide; on a 640-pixel screen (640 - 24) / 8 = 77.
  const int max_columns = (screen_width() - 2 * kTextInset) / 8;
  p.title = dialogs::clip_text(p.title, max_columns);
  int columns = static_cast<int>(p.title.size());
  for (const auto& label : p.labels) columns = std::max(columns, static_cast<int>(label_width(label)));
  columns = std::min(columns, max_columns);
  // The widest of "Output TO" and its labels is 9 columns: 9 * 8 + 24 = 96 pixels.
  const int width = columns * 8 + 2 * kTextInset;
  p.box = dialogs::keep_on_screen(left_for_mode(mode, x, width), top_for_mode(mode, y, height), width, height);

  // With the box at row 195: top 199, baseline 215, rule at 221, first item at 225.
  int top = p.box.y1 + kBorder;
  if (!p.title.empty()) {
    p.title_baseline = top + kTitleHeight - 6;
    p.rule_y = top + kTitleHeight;
    top += title_room;
  }
  // Rows are inclusive, so each item spans 18 rows, from 276 to 363 across a box at 272-367.
  for (int i = 0; i < count; ++i, top += kItemHeight)
    p.items.push_back({p.box.x1 + kBorder, top, p.box.x2 - kBorder, top + kItemHeight - 1});
  return true;
}

// index is 0-based; the whole row is filled in replace mode first, so redrawing clears the old bar
// or text.
void draw_item(const PopupLayout& p, int index, bool highlighted) {
  const Rect& r = p.items[static_cast<size_t>(index)];
  const auto body = dialogs::pair(1);
  const auto bar = dialogs::pair(5);
  set_write_mode(WriteMode::kReplace);
  set_first_color(highlighted ? bar.first : body.second);
  fill_rectangle(r.x1, r.y1, r.x2, r.y2);
  draw_marked_text(p.box.x1 + kTextInset, r.y2 - 1, p.labels[static_cast<size_t>(index)],
                   highlighted ? bar.second : body.first);
}

// highlighted is 1-based; 0 draws no item highlighted.
void draw_popup(const PopupLayout& p, int highlighted) {
  dialogs::draw_dialog_box(p.box, dialogs::look_colors(1));
  if (p.rule_y >= 0) {
    // Bold is turned off before the items so only the title uses it.
    set_bold(true);
    dialogs::draw_plain_text(p.box.x1 + kTextInset, p.title_baseline, p.title, dialogs::pair(2).first);
    set_bold(false);
    set_first_color(dialogs::pair(2).second);
    draw_line(p.box.x1 + kBorder + 2, p.rule_y, p.box.x2 - kBorder - 2, p.rule_y);
  }
  for (size_t i = 0; i < p.items.size(); ++i) draw_item(p, static_cast<int>(i), static_cast<int>(i) + 1 == highlighted);
}

// The item number under (x, y), 0 for none.
int item_at(const PopupLayout& p, int x, int y) { return dialogs::rect_at(p.items, x, y) + 1; }

// Returns the chosen item (1-based), 0 when cancelled, -1 for Left or Right in kPopupAtLeftRight
// and -2 for a press outside the box.
int run_popup(const PopupLayout& p, int mode, dialogs::CloseHandOn& close) {
  const int count = static_cast<int>(p.items.size());
  // lay_out has refused empty lists, so item 1 always exists.
  int highlighted = 1;
  // Made before the first drawing so the screen under the box is saved first and restored on every
  // return.
  dialogs::ScreenKeeper keeper(p.box);
  dialogs::InputPoller input(close);
  draw_popup(p, highlighted);
  // An item of 0 (pointer on the title or outside the items) keeps the current highlight; only the
  // old and new rows are redrawn.
  auto highlight = [&](int item) {
    if (item == 0 || item == highlighted) return;
    draw_item(p, highlighted - 1, false);
    highlighted = item;
    draw_item(p, highlighted - 1, true);
  };
  for (;;) {
    const DialogEvent e = input.next();
    switch (e.kind) {
      case DialogEvent::kKey: {
        if (dialogs::is_enter(e.key)) return highlighted;
        if (dialogs::is_esc(e.key)) return 0;
        const int scan = dialogs::extended_scan(e.key);
        if (scan == dialogs::kScanDel) return 0;
        // Up from the first item wraps to the last and Down from the last wraps to the first.
        if (scan == dialogs::kScanUp) highlight(highlighted == 1 ? count : highlighted - 1);
        else if (scan == dialogs::kScanDown) highlight(highlighted == count ? 1 : highlighted + 1);
        else if (mode == kPopupAtLeftRight && (scan == dialogs::kScanLeft || scan == dialogs::kScanRight)) return -1;
        else if (const int hot = dialogs::hot_key_index(p.labels, e.key); hot >= 0) return hot + 1;
        break;
      }
      case DialogEvent::kPress: {
        // The loop waits for the release so the caller does not see it as a new press.
        if (e.button == kRightButton) {
          input.wait_release();
          return 0;
        }
        if (!p.box.contains(e.x, e.y)) {
          input.wait_release();
          return -2;
        }
        // The item under the pointer when the button comes up is chosen; a release on the title or
        // outside the items leaves the menu open.
        highlight(item_at(p, e.x, e.y));
        const DialogEvent at = input.follow([&](int x, int y) { highlight(item_at(p, x, y)); });
        if (const int item = item_at(p, at.x, at.y)) return item;
        break;
      }
      case DialogEvent::kMove: highlight(item_at(p, e.x, e.y)); break;
      case DialogEvent::kClose: return 0;  // as Esc; the program hears of the close next
      case DialogEvent::kNone: break;
    }
  }
}

}  // namespace

// The CloseHandOn is declared first so a close taken during the menu is handed on only after the
// result is recorded.
int popup_menu(std::string_view items, int x, int y, int mode) {
  if (refused_after_close(Started::kDialog)) return 0;
  dialogs::CloseHandOn close(CloseAnswer::kNoAction);
  int result = 0;
  PopupLayout layout;
  // Outside graphics mode, or when lay_out fails, result stays 0 and nothing is drawn.
  if (video_mode() == kModeGraphics && lay_out(items, x, y, mode, layout)) result = run_popup(layout, mode, close);
  // Recorded as items, mode and result separated by tabs, for every call that got past the first
  // check.
  record("popup", std::string(items) + "\t" + std::to_string(mode) + "\t" + std::to_string(result));
  return result;
}

}  // namespace platform
