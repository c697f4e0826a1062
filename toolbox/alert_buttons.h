// The button lists of the alerts that ask a question, each beside the answers it leaves in
// dialog_choice: an alert numbers its buttons from 1 in the order of the list, and Esc
// gives kEscAnswer. A caller passes a list's kButtons to the alert and compares
// dialog_choice with that list's answers only. (Alerts with one button, whose answer no
// caller reads, give their button text in place.)
#pragma once

#include <cstdint>
#include <string_view>

namespace toolbox {

// What every alert leaves in dialog_choice after Esc.
inline constexpr int32_t kEscAnswer = 0;

// Whether a button's text is `label` once its "_" hot-key mark is left out.
consteval bool is_labelled(std::string_view button, std::string_view label) {
  size_t at = 0;
  for (const char c : button) {
    if (c == '_') continue;
    if (at == label.size() || label[at] != c) return false;
    ++at;
  }
  return at == label.size();
}

// The number (from 1) of the button labelled `label` in an alert's button list
// ("_Replace|_Backup|_Abort", "Backup": 2). A label the list does not hold does not
// compile, so that an answer can only be one of the list's buttons.
consteval int32_t button_number(std::string_view buttons, std::string_view label) {
  int32_t number = 1;
  for (std::string_view rest = buttons;; ++number) {
    const size_t bar = rest.find('|');
    if (is_labelled(rest.substr(0, bar), label)) return number;
    if (bar == std::string_view::npos) throw "no such button in the list";
    rest.remove_prefix(bar + 1);
  }
}

// The number (from 1) of the item labelled `label` in a pop-up menu's list, whose first
// entry is the menu's title ("Paths|_Include|_Omit", "Omit": 2); the menu gives it when
// that item is chosen. A label the items do not hold does not compile.
consteval int32_t menu_item_number(std::string_view items, std::string_view label) {
  const int32_t number = button_number(items, label) - 1;
  if (number < 1) throw "the title is no item";
  return number;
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

// run-zip: the chosen file is missing where an existing one is wanted (no hot keys).
struct RetryAbort {
  static constexpr std::string_view kButtons = "Retry|Abort";
  static constexpr int32_t kRetry = button_number(kButtons, "Retry"), kAbort = button_number(kButtons, "Abort");
};

// run-zip: the chosen file exists where a new one is wanted (no hot keys).
struct RetryBackupAbort {
  static constexpr std::string_view kButtons = "Retry|Backup|Abort";
  static constexpr int32_t kRetry = button_number(kButtons, "Retry"), kBackup = button_number(kButtons, "Backup"),
                           kAbort = button_number(kButtons, "Abort");
};

// The launchers' question when the configuration file is missing.
struct DefaultAbort {
  static constexpr std::string_view kButtons = "_Default|_Abort";
  static constexpr int32_t kDefault = button_number(kButtons, "Default"), kAbort = button_number(kButtons, "Abort");
};

// sector-wipe: the fill byte, or none.
struct ClearZeroAbort {
  static constexpr std::string_view kButtons = "_Clear|_Zero|_Abort";
  static constexpr int32_t kClear = button_number(kButtons, "Clear"), kZero = button_number(kButtons, "Zero"),
                           kAbort = button_number(kButtons, "Abort");
};

// cluster-converter: which way to convert.
struct ClusterSector {
  static constexpr std::string_view kButtons = "_Cluster|_Sector";
  static constexpr int32_t kCluster = button_number(kButtons, "Cluster"), kSector = button_number(kButtons, "Sector");
};

}  // namespace toolbox
