// The program frame: the one body that every program's main runs around its job.
//
//   void body() { toolbox::run_frame(sector_editor::frames::kSectorEditor, {.job = &run_sector_editor}); }
//   int main(int argc, char** argv) { return platform::run_program(argc, argv, &body); }
//
// The frame sets the mouse pointer, graphics mode 12h and the contract variables of
// state.h, fills the dialog colour pairs, takes the start drive (and directory), lists
// the drives that exist, asks the output questions, runs the job and closes the run.
// What differs between the programs is data: a FrameProfile, one per program, kept in
// the program's own folder (frames.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace toolbox {

// Which layout values the frame sets.
enum class Layout : uint8_t {
  kNone,
  kAll,               // char_width 8, char_height 16, text_line_height 14, box_size 22
  kAllWithCenter,     // the same and screen_center_x 320
  kAllButBoxSize,     // all of kAll but box_size
};

// How the frame takes the drive (and directory) current at start.
enum class StartDrive : uint8_t {
  kNone,
  kDirectoryForm,      // current_path from get_current_directory, then start_drive_letter
  kDriveForm,          // INT 21h AH=19h: current_drive_letter and start_drive_letter
  kDriveFormStartOnly, // INT 21h AH=19h: start_drive_letter alone
};

// Whether the frame builds drive_letters.
enum class DriveList : uint8_t {
  kNone,
  kList,            // and makes the start drive current again
  kListKeepLast,    // and leaves the last drive tried current
};

// The questions before the job.
enum class Questions : uint8_t {
  kNone,
  kAlarmOnly,  // the alarm alone: the program asks its own question
  kOutputTo,   // "Output TO|_Screen|_Printer|_Disk"
  kBoth,       // "Output IN|_Hex|_Dec", then "Output TO|..."
};

enum class PopupPlace : uint8_t { kCentred, kCorner };

// The closing steps, run in the order listed up to the first kEnd.
enum class Closing : uint8_t {
  kEnd,
  kTextMode,     // the 80 x 25 colour text mode 3
  kStartDrive,   // the start drive current again
  kClearScreen,  // the graphics screen cleared
  kCleanup,      // the program's own cleanup procedure
};

// The line-input settings the frame makes (FrameProfile::line_input, or-ed).
inline constexpr unsigned kSetInsert = 1;  // insert_mode TRUE
inline constexpr unsigned kSetCursor = 2;  // cursor_char "_"
inline constexpr unsigned kSetEscape = 4;  // escape_char ESC
inline constexpr unsigned kSetKeys = 8;    // extended_keys "KMRGHPOS"

struct FrameProfile {
  std::string_view title;
  Layout layout = Layout::kAll;         // with screen_width and screen_height, unless kNone
  bool standard_colors = true;          // the seven colour variables
  unsigned line_input = 0;
  bool dialog_colors = true;            // the dialog colour pairs 0, 1, 2, 4, 5, 6, 8
  StartDrive start_drive = StartDrive::kNone;
  DriveList drive_list = DriveList::kNone;
  bool date = false;                    // date_text from get_date_text
  bool drive_panel_at_20 = false;       // drive_panel_x = drive_panel_y = 20
  Questions questions = Questions::kNone;
  PopupPlace popup_place = PopupPlace::kCentred;
  bool question_alarm = true;           // sound_alarm before the questions
  bool cancelled_output_to_ends = false;  // a cancelled Output TO ends at once, no closing
  std::array<Closing, 4> closing = {Closing::kTextMode, Closing::kStartDrive, Closing::kEnd, Closing::kEnd};
};

// The program's own procedures that the frame calls.
struct FrameProcedures {
  void (*start_values)() = nullptr;  // sets the program's own variables to their start values, before the start drive
  void (*job)() = nullptr;           // the program's one job
  void (*cleanup)() = nullptr;       // where the closing lists kCleanup
};

// Runs the frame around the job. A cancelled "Output IN" (and in a profile with
// cancelled_output_to_ends a cancelled "Output TO") ends the program at once with exit
// code 0, the screen in graphics mode; a cancelled "Output TO" otherwise skips the job.
// A window close that a dialog handed on ends the questions and the job where the
// program asks for more (platform/machine/closing.h). Returns after the closing steps;
// the program then ends with exit code 0.
void run_frame(const FrameProfile& profile, const FrameProcedures& procedures);

// The frame's steps up to the output questions, for tests and for programs that run
// them on their own: pointer, graphics mode, title and the contract variables, the
// dialog colours, the program's start values, start drive, drive list and date.
void start_frame(const FrameProfile& profile, void (*start_values)() = nullptr);

// drive_letters = the letters of the drives DOS lets select, A to Z (INT 21h AH=0Eh and
// 19h through register_block).
void list_drives();

// Makes the drive of a letter code current (INT 21h AH=0Eh through register_block).
void select_drive_letter(int32_t letter);

// Closing steps that several programs' profiles share; each program's profile lives in
// its own folder (frames.h).
namespace frames {

inline constexpr std::array<Closing, 4> kTextOnly = {Closing::kTextMode, Closing::kEnd, Closing::kEnd, Closing::kEnd};
inline constexpr std::array<Closing, 4> kDriveThenText = {Closing::kStartDrive, Closing::kTextMode, Closing::kEnd,
                                                          Closing::kEnd};

}  // namespace frames

}  // namespace toolbox
