// The button lists of the alerts that more than one program asks with, each beside the
// answers it leaves in dialog_choice: an alert numbers its buttons from 1 in the order of
// the list, and Esc gives kEscAnswer. A caller passes a list's kButtons to the alert and
// compares dialog_choice with that list's answers only. A list that one program alone
// uses is declared the same way beside that program's alert.
#pragma once

#include <cstdint>
#include <string_view>

namespace toolbox {

// What every alert leaves in dialog_choice after Esc.
inline constexpr int32_t kEscAnswer = 0;

// The number (from 1) of the button labelled `label` ("_" hot-key marks not counted) in
// an alert's button list ("_Replace|_Backup|_Abort", "Backup": 2). A label the list does
// not hold does not compile, so that an answer can only be one of the list's buttons.
consteval int32_t button_number(std::string_view buttons, std::string_view label) {
  int32_t number = 1;
  std::string_view rest = buttons;
  for (;;) {
    const size_t bar = rest.find('|');
    std::string_view button = rest.substr(0, bar);
    if (button.starts_with('_')) button.remove_prefix(1);
    if (button == label) return number;
    if (bar == std::string_view::npos) throw "no such button in the list";
    rest.remove_prefix(bar + 1);
    ++number;
  }
}

// The number (from 1) of the item labelled `label` in a pop-up menu's list, whose first
// entry is the menu's title ("Paths|_Include|_Omit", "Omit": 2); the menu gives it when
// that item is chosen. A label the list does not hold does not compile.
consteval int32_t menu_item_number(std::string_view items, std::string_view label) {
  return button_number(items, label) - 1;
}

// "Be careful" questions before a write or a long run.
struct ContAbort {
  static constexpr std::string_view kButtons = "_Cont|_Abort";
  static constexpr int32_t kCont = button_number(kButtons, "Cont"), kAbort = button_number(kButtons, "Abort");
};

// Questions answered yes or no (discard the changes, delete the directory).
struct YesNo {
  static constexpr std::string_view kButtons = "_Yes|_No";
  static constexpr int32_t kYes = button_number(kButtons, "Yes"), kNo = button_number(kButtons, "No");
};

// The output file dialog's question for a file that exists.
struct ReplaceBackupAbort {
  static constexpr std::string_view kButtons = "_Replace|_Backup|_Abort";
  static constexpr int32_t kReplace = button_number(kButtons, "Replace"), kBackup = button_number(kButtons, "Backup"),
                           kAbort = button_number(kButtons, "Abort");
};

}  // namespace toolbox
