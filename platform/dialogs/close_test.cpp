// The window's close button in each dialog: never lost. The pop-up menu and the file
// selector take it as their way out, an alert keeps it until it is answered; afterwards
// the program reads Alt+F4, before any key that comes later.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/testing/images.h"
#include "test_kit.h"

namespace platform::dialogs_test {
namespace {

// The next key word that a program polling the keyboard gets.
int next_key() {
  for (;;)
    if (const int key = read_key_word()) return key;
}

constexpr int kKeyX = 0x2D78;

TEST(DialogClose, EachDialogHandsTheCloseOnToTheProgram) {
  testing::TempFolder folder;
  const DialogMachine::Options drive = {{"drive", "C=" + folder.path()}, {"current", "C:\\"}};
  const auto popup = [] { return std::to_string(popup_menu("Menu|_One|_Two", 100, 100, kPopupAt)); };
  const auto alert = [] { return std::to_string(alert_box(kIconQuestion, "Sure?", 1, "_Yes|_No")); };
  const auto selector = [] { return file_selector("Save", "*.*", "OUT.TXT"); };
  struct Case {
    const char* name;
    const char* script;  // "key x" comes after the dialog has closed
    std::function<std::string()> dialog;
    const char* result;
  };
  const Case cases[] = {
      {"pop-up, close button", "close\nkey x\n", popup, "0"},
      {"pop-up, Alt+F4", "key Alt+F4\nkey x\n", popup, "0"},
      {"alert answered after the close", "close\nkey Right\nkey Enter\nkey x\n", alert, "2"},
      {"alert, Alt+F4 twice", "key Alt+F4\nclose\nkey Enter\nkey x\n", alert, "1"},
      {"file selector, close button", "close\nkey x\n", selector, ""},
      {"file selector, Alt+F4", "key Alt+F4\nkey x\n", selector, ""},
      // The selector's own pop-up takes the close, and the selector then takes it too.
      {"file selector's drive menu", "click 360 250\nclose\nkey x\n", selector, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogMachine machine(c.script, {}, drive);
    EXPECT_EQ(c.dialog(), c.result);
    EXPECT_EQ(next_key(), keys::kAltF4);
    EXPECT_EQ(next_key(), kKeyX);
  }
}

}  // namespace
}  // namespace platform::dialogs_test
