// The window's close button in each dialog: never lost. The pop-up menu and the file
// selector take it as their way out, an alert keeps it until it is answered; then the
// dialog hands it on, the program reads Alt+F4 from then on, and a dialog it opens after
// that ends its job without drawing, or after the job gives its Esc answer at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/machine/closing.h"
#include "platform/testing/images.h"
#include "test_kit.h"

namespace platform::dialogs_test {
namespace {

// The next key word that a program polling the keyboard gets.
int next_key() {
  for (;;)
    if (const int key = read_key_word()) return key;
}

using Dialog = std::function<std::string()>;
const Dialog kPopup = [] { return std::to_string(popup_menu("Menu|_One|_Two", 100, 100, kPopupAt)); };
const Dialog kAlert = [] { return std::to_string(alert_box(kIconQuestion, "Sure?", 1, "_Yes|_No")); };
const Dialog kSelector = [] { return file_selector("Save", "*.*", "OUT.TXT"); };

DialogMachine::Options drive_c(const testing::TempFolder& folder) {
  return {{"drive", "C=" + folder.path()}, {"current", "C:\\"}};
}

TEST(DialogClose, EachDialogHandsTheCloseOnToTheProgram) {
  testing::TempFolder folder;
  struct Case {
    const char* name;
    const char* script;  // "key x" comes after the dialog has closed
    Dialog dialog;
    const char* result;
  };
  const Case cases[] = {
      {"pop-up, close button", "close\nkey x\n", kPopup, "0"},
      {"pop-up, Alt+F4", "key Alt+F4\nkey x\n", kPopup, "0"},
      {"alert answered after the close", "close\nkey Right\nkey Enter\nkey x\n", kAlert, "2"},
      {"alert, Alt+F4 twice", "key Alt+F4\nclose\nkey Enter\nkey x\n", kAlert, "1"},
      {"file selector, close button", "close\nkey x\n", kSelector, ""},
      {"file selector, Alt+F4", "key Alt+F4\nkey x\n", kSelector, ""},
      // The selector's own pop-up takes the close, and the selector then takes it too.
      {"file selector's drive menu", "click 360 250\nclose\nkey x\n", kSelector, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogMachine machine(c.script, {}, drive_c(folder));
    EXPECT_FALSE(closing());
    EXPECT_EQ(c.dialog(), c.result);
    EXPECT_TRUE(closing());
    // Alt+F4 from now on, to every read, and no key typed after it comes through.
    EXPECT_EQ(next_key(), keys::kAltF4);
    EXPECT_EQ(next_key(), keys::kAltF4);
    EXPECT_TRUE(take_any_key());
    EXPECT_EQ(peek_key_word(), keys::kAltF4);
  }
}

// After an alert that held the close, the program opens another dialog: in its job that
// ends the job, after it the dialog gives its Esc answer; either way nothing is drawn,
// nothing waits and nothing but the refusal is recorded.
TEST(DialogClose, ADialogOpenedWhileTheProgramClosesDrawsNothing) {
  testing::TempFolder folder;
  struct Case {
    const char* name;
    Dialog dialog;
    const char* esc_answer;
  };
  const Case cases[] = {{"alert", kAlert, "0"}, {"pop-up", kPopup, "0"}, {"file selector", kSelector, ""}};
  for (const Case& c : cases) {
    for (const bool in_job : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (in_job ? ", in the job" : ", after the job"));
      DialogMachine machine("close\nkey Enter\n", {}, drive_c(folder));
      ScreenImage before;
      size_t records_before = 0;
      const auto open_next = [&] {
        before = save_rectangle(0, 0, screen_width() - 1, screen_height() - 1);
        records_before = records().size();
        return c.dialog();
      };
      bool reached = false;
      run_job([&] {
        EXPECT_EQ(kAlert(), "1");
        if (!in_job) return;
        open_next();
        reached = true;
      });
      EXPECT_FALSE(reached);
      if (!in_job) {
        EXPECT_EQ(open_next(), c.esc_answer);
      }
      EXPECT_EQ(save_rectangle(0, 0, screen_width() - 1, screen_height() - 1).pixels, before.pixels);
      ASSERT_EQ(records().size(), records_before + 1);
      EXPECT_EQ(records().back().kind, in_job ? "close-ends-job" : "close-refuses");
    }
  }
}

}  // namespace
}  // namespace platform::dialogs_test
