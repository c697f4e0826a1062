// The modal dialogs of the machine: the alert box, the pop-up menu and the file selector,
// drawn in the suite's 3D look with the dialog colour pairs. Each restores the screen
// under it when it closes and records what it showed and what it gave (record.h).
//
// The dialogs are modal: they poll the keyboard and the mouse until they close. They draw
// on the whole screen in graphics mode (in text mode they cannot be shown and give 0 or
// "" at once) and leave the caller's drawing state (colours, write mode, line style and
// width, font, bold, view) as they found it. Buttons that are down when a dialog opens
// count only once released and pressed again; a dialog closed by a click returns when
// the buttons are up again.
//
// The window's close button (or Alt+F4) is never lost in a dialog: the pop-up menu and
// the file selector take it as their way out (as Esc), an alert keeps it until it is
// answered; then the dialog hands it on and the program is closing (closing.h): it reads
// Alt+F4 from then on, and a dialog it opens after that ends its job, or, in its
// closing steps, gives 0 or "" at once without drawing anything.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class MachineOptions;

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
// number from 1; below 1 means no choice. A list without items, or with more than fit on
// the screen, cannot be shown and gives 0 at once. Records kind "popup", detail items TAB
// mode TAB result.
int popup_menu(std::string_view items, int x, int y, int mode);

// The file selector: a title, a path with mask ("C:\DUMPS\*.*", or a mask alone for the
// selector's own current directory), a proposed name. Cancel or Esc give ""; otherwise the
// drive, directory and name in upper case, ending in "\" when the name field was empty.
//
// The list holds ".." below the root, the subdirectories ("NAME\"), then the files that the
// mask matches. Up, Down, PgUp, PgDn, Home and End move through it, a file's name going to
// the name field; typed characters edit the name field (Backspace deletes; a character
// that no DOS name holds rings the bell). Enter or Return opens the highlighted directory,
// or takes what the name field holds: nothing (the directory shown), a drive ("A:"), a
// mask with "*" or "?" (listed instead), the name of a listed directory (opened) or a file
// name (a bad 8.3 name rings the bell). A click highlights an entry and a second click on
// it opens or takes it; the arrows and the track scroll; a click on the drive field offers
// the drives in a pop-up menu. A directory that does not exist gives the drive's current
// directory, a drive that does not exist the selector's own directory: where the last
// choice was made, at first the DOS current directory. Drives and directories are read
// through the DOS services; neither the current drive nor any current directory changes.
// Records kind "selector", detail title TAB path_mask TAB result.
std::string file_selector(std::string_view title, std::string_view path_mask, std::string_view proposed_name);

// The nine dialog colour pairs (0 to 8), each a first and a second colour.
void set_dialog_colors(int pair, int first, int second);
int dialog_first_color(int pair);
int dialog_second_color(int pair);
// Back to the layer's own pairs: (0, 7), (0, 7), (1, 4), (0, 15), (15, 8), (1, 15), (1, 0),
// (15, 1), (14, 4). What each paints:
//   0 alert, selector: text, face  1 pop-up: items, face
//   2 titles and directory names; the title rule
//   3 lists and fields: text, background
//   4 edges: lit, shadowed         5 highlight: bar, text on it
//   6 focus frame, outline         7 file selector title: text, bar
//   8 icons: signs, stop body
// A pair outside 0 to 8 is error 5.
void reset_dialog_colors();

// The layer's start hook (install_platform_layers registers it): the layer's own pairs,
// and the file selector starts again in the DOS current directory.
void start_dialogs(const MachineOptions& options);

}  // namespace platform
