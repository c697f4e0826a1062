// The modal dialogs of the machine: the alert box, the pop-up menu and the file selector,
// drawn in the suite's 3D look with the dialog colour pairs. Each restores the screen
// under it when it closes and records what it showed and what it gave (record.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Alert icons.
inline constexpr int kIconNone = 0, kIconExclamation = 1, kIconQuestion = 2, kIconStop = 3;

// A centred alert: text lines separated by "|" (at most 16), buttons separated by "|"
// with "_" before the hot-key letter (drawn underlined, matched in either case; a label
// without "_" has none). The default button is highlighted first. Enter takes the
// highlighted button, Esc gives 0, a hot key gives its button at once, Left and Right move
// the highlight with wrap-around, a left click on a button gives it. Returns the button's
// number from 1, or 0.
int alert_box(int icon, std::string_view text, int default_button, std::string_view buttons);

// Pop-up menu modes.
inline constexpr int kPopupAt = 0, kPopupCentredOn = 1, kPopupScreenCentre = 2, kPopupAtLeftRight = 3;

// A pop-up menu: a title and the items separated by "|", "_" before hot-key letters; the
// box at (x, y) (mode 0 and 3), centred on (x, y) (mode 1) or on the screen (mode 2), kept
// inside the screen. Up and Down move with wrap-around, Enter or a hot key choose, Esc,
// Del or a right click give 0, a left click outside the box gives -2, Left and Right give
// -1 in mode 3; moving the mouse highlights, a left click chooses. Returns the item's
// number from 1; below 1 means no choice.
int popup_menu(std::string_view items, int x, int y, int mode);

// The file selector: a title, a path with mask ("C:\DUMPS\*.*", or a mask alone for the
// selector's own current directory), a proposed name. Cancel or Esc give ""; otherwise the
// drive, directory and name in upper case, ending in "\" when the name field was empty.
std::string file_selector(std::string_view title, std::string_view path_mask, std::string_view proposed_name);

// The nine dialog colour pairs (0 to 8), each a first and a second colour.
void set_dialog_colors(int pair, int first, int second);
int dialog_first_color(int pair);
int dialog_second_color(int pair);

}  // namespace platform
