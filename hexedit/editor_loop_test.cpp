// The shared editor loop, run with a small editor whose actions write what they were
// asked to do into a log: keys by scan code, clicks by zone, the discard question before
// moves and leaves, byte edits, and the end of the editor.
#include "hexedit/editor_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexedit/state.h"
#include "hexedit/test_support.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using testing::EditorMachine;
using toolbox::testing::record_details;

// The editor under test: a position that the moves change, windows of 512 bytes whose
// first byte is the position, and a log.
struct Editor {
  std::vector<std::string> log;
  int position = 0;
  int loads_left = 1000;  // a load fails when none are left
};
Editor editor;

const char* move_name(Control c) {
  switch (c) {
    case Control::kUpArrow: return "up";
    case Control::kDownArrow: return "down";
    case Control::kUpTrack: return "up track";
    case Control::kDnTrack: return "dn track";
    case Control::kPgUp: return "pgup";
    case Control::kPgDn: return "pgdn";
    case Control::kHome: return "home";
    case Control::kEnd: return "end";
    case Control::kGoto: return "goto";
    default: return "?";
  }
}

void move(Control c) {
  editor.log.push_back(std::string("move ") + move_name(c) + (vars().data_modified ? " modified!" : ""));
  ++editor.position;
}
bool load() {
  if (editor.loads_left-- <= 0) {
    editor.log.push_back("load failed");
    return false;
  }
  editor.log.push_back("load " + std::to_string(editor.position));
  vars().edit_buffer = std::string(512, static_cast<char>(editor.position));
  return true;
}
void print() { editor.log.push_back("print"); }
void write() {
  editor.log.push_back("write");
  vars().data_modified = false;
}
constexpr EditorActions kActions{&move, &load, &print, &write};

std::vector<std::string> run(const std::string& script, int loads = 1000) {
  EditorMachine machine(script);
  toolbox::vars().program_title = "Ed";
  toolbox::vars().output_hex = 1;
  editor = Editor{};
  editor.loads_left = loads;
  run_editor("Ed", kActions);
  return editor.log;
}

using Log = std::vector<std::string>;

TEST(RunEditor, KeysActByScanCode) {
  EXPECT_EQ(run("key Down Up PgDn PgUp Home End KP8 KP2\nkey Esc"),
            (Log{"load 0", "move down", "load 1", "move up", "load 2", "move pgdn", "load 3", "move pgup", "load 4",
                 "move home", "load 5", "move end", "load 6", "move up", "load 7", "move down", "load 8"}));
  EXPECT_EQ(run("key p P Alt+P\nkey Alt+F4"), (Log{"load 0", "print", "print", "print"}));
  EXPECT_EQ(run("key g G\nkey Enter\nkey Esc"), (Log{"load 0", "move goto", "load 1", "move goto", "load 2"}));
  // Keys without a control do nothing.
  EXPECT_EQ(run("key a Enter Tab F4 Left\nkey Esc"), (Log{"load 0"}));
  EXPECT_TRUE(vars().quit_requested);
}

TEST(RunEditor, WriteWithoutAChangeReportsIt) {
  EXPECT_EQ(run("key w\nkey Enter\nkey W\nkey Enter\nkey Alt+W\nkey Enter\nkey Esc"), (Log{"load 0"}));
  EXPECT_EQ(record_details("alert"), std::vector<std::string>(3, "Ed||No modification made!\t_Abort\t1"));
}

TEST(RunEditor, ConvertKeepsTheWindowAndItsChanges) {
  EXPECT_EQ(run("click 66 50\ntype 9\nkey Enter\nkey c\ntype 65\nkey Enter\nkey Enter\nkey w\nkey Esc"),
            (Log{"load 0", "write"}));
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||DECimal to HEX||65 = $41 (A) \t_OK!\t1"});
}

// A click whose press and release come together (a tap) between two passes of the loop
// works on a value cell and a button as a held click does.
TEST(RunEditor, QuickClicksAreNotLost) {
  for (const std::string verb : {"click", "tap"}) {
    SCOPED_TRACE(verb);
    EXPECT_EQ(run(verb + " 66 50\ntype 9\nkey Enter\n" + verb + " 440 440\ntype 65\nkey Enter\nkey Enter\nkey w\nkey Esc"),
              (Log{"load 0", "write"}));
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||DECimal to HEX||65 = $41 (A) \t_OK!\t1"});
  }
}

// A changed byte: No keeps the window and the change, Yes and Esc give it up.
TEST(RunEditor, MovesAskBeforeGivingUpChanges) {
  const std::string change = "click 66 50\ntype 9\nkey Enter\n";
  EXPECT_EQ(run(change + "key PgDn\nkey n\nkey Esc\nkey n\nkey w\nkey Esc"), (Log{"load 0", "write"}));
  EXPECT_EQ(run(change + "key PgDn\nkey y\nkey Esc"), (Log{"load 0", "move pgdn", "load 1"}));
  EXPECT_FALSE(vars().data_modified);
  EXPECT_EQ(run(change + "click 620 50\nkey Esc\nkey Esc"), (Log{"load 0", "move up", "load 1"}));
  // The mouse controls ask too.
  EXPECT_EQ(run(change + "click 620 100\nkey n\nclick 30 440\nkey n\nkey Esc\nkey y"), (Log{"load 0"}));
}

TEST(RunEditor, PrintAndConvertNeverAsk) {
  const std::string change = "click 66 50\ntype 9\nkey Enter\n";
  EXPECT_EQ(run(change + "key p\nclick 320 440\nclick 440 440\nkey Enter\nkey Esc\nkey y"),
            (Log{"load 0", "print", "print"}));
  EXPECT_EQ(record_details("alert").size(), 1u);  // the leave question only
}

TEST(RunEditor, ByteEditsChangeTheBufferOnly) {
  EditorMachine machine("click 66 50\ntype AB\nkey Enter\nclick 615 424\ntype Q\nkey Enter\nkey Esc\nkey n\nkey w\nkey Esc");
  toolbox::vars().program_title = "Ed";
  toolbox::vars().output_hex = 1;
  editor = Editor{};
  EditorActions actions = kActions;
  actions.write = [] {
    editor.log.push_back("write " + std::to_string(uint8_t(vars().edit_buffer[0])) + " " + vars().edit_buffer.substr(511));
    vars().data_modified = false;
  };
  run_editor("Ed", actions);
  EXPECT_EQ(editor.log, (Log{"load 0", "write 171 Q"}));
}

TEST(RunEditor, MouseZones) {
  struct Case {
    const char* clicks;
    Log log;
  };
  const Case cases[] = {
      {"click 620 50", {"load 0", "move up", "load 1"}},
      {"click 620 420", {"load 0", "move down", "load 1"}},
      {"click 620 100", {"load 0", "move up track", "load 1"}},
      {"click 620 300", {"load 0", "move dn track", "load 1"}},
      {"click 620 234\nclick 620 64\nclick 620 404", {"load 0"}},  // the boundaries only redraw
      {"click 10 440\nclick 70 440\nclick 130 440\nclick 190 440",
       {"load 0", "move pgup", "load 1", "move pgdn", "load 2", "move home", "load 3", "move end", "load 4"}},
      {"click 250 440\nkey Enter", {"load 0", "move goto", "load 1"}},
      {"click 58 440\nclick 297 440\nclick 500 440\nclick 300 10\nclick 470 100", {"load 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks);
    EXPECT_EQ(run(std::string(c.clicks) + "\nkey Esc"), c.log);
  }
}

TEST(RunEditor, LeavingByCloseBoxAndRightButton) {
  for (const char* leave : {"click 5 30", "click 300 300 right", "key Esc", "key Alt+F4"}) {
    SCOPED_TRACE(leave);
    EXPECT_EQ(run(leave), (Log{"load 0"}));
    EXPECT_TRUE(vars().quit_requested);
    EXPECT_TRUE(record_details("alert").empty());
  }
  // With a change: No stays, Yes leaves with data_modified FALSE.
  EXPECT_EQ(run("click 66 50\ntype 1\nkey Enter\nclick 5 30\nkey n\nclick 300 300 right\nkey y"), (Log{"load 0"}));
  EXPECT_FALSE(vars().data_modified);
  EXPECT_EQ(record_details("alert").size(), 2u);
}

TEST(RunEditor, AFailedLoadEndsTheEditor) {
  EXPECT_EQ(run("key PgDn", 1), (Log{"load 0", "move pgdn", "load failed"}));
  EXPECT_EQ(run("", 0), (Log{"load failed"}));
}

}  // namespace
}  // namespace hexedit
