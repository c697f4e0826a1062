// The headless machine: scripted input, the virtual clock, screenshots, the program entry.
#include "platform/backend/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/backend/png.h"
#include "platform/bios/clock.h"
#include "platform/vga/console.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/machine.h"
#include "platform/machine/program.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "platform/runtime/strings.h"
#include "platform/testing/images.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Options = std::vector<std::pair<std::string, std::string>>;

fs::path temp_dir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("tarnwel-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Mouse states as (x, y, buttons).
using MouseStates = std::vector<std::tuple<int, int, int>>;

// Polls keyboard and mouse as the programs' loops do until a key comes; returns it and
// every mouse state seen on the way.
int poll_until_key(MouseStates* seen = nullptr) {
  for (;;) {
    const int key = read_key_word();
    if (key) return key;
    const MouseState m = mouse_state();
    const std::tuple<int, int, int> state{m.x, m.y, m.buttons};
    if (seen && (seen->empty() || seen->back() != state)) seen->push_back(state);
  }
}

TEST(VirtualClock, PausesAndWaitsMoveItExactly) {
  testing::Session session("wait 182\nkey a\n", {{"date", "2024-12-31"}, {"time", "23:59:58"}});
  const uint32_t start = bios_ticks();
  EXPECT_NEAR(start, (23 * 3600 + 59 * 60 + 58) * kTicksPerSecond, 1);
  pause_ticks(55);  // three seconds: past midnight, where the counter starts again
  EXPECT_NEAR(static_cast<double>((bios_ticks() + kTicksPerDay - start) % kTicksPerDay), 55, 1);
  const DateTime after_pause = now();
  EXPECT_EQ(after_pause.year, 2025);  // one second past midnight: the date moved on
  EXPECT_EQ(after_pause.month, 1);
  EXPECT_EQ(after_pause.day, 1);
  EXPECT_EQ(after_pause.weekday, 3);  // a Wednesday
  poll_until_key();                   // the script's wait lets ten seconds pass
  EXPECT_EQ(now().second, 11);
}

TEST(VirtualClock, TonesTakeTheirTimeAndAreRecorded) {
  testing::Session session;
  const uint32_t start = bios_ticks();
  tone(3000, 2);
  bell();
  EXPECT_NEAR(static_cast<double>(bios_ticks() - start), 2, 1);
  EXPECT_EQ(count_records("tone"), 1);
  EXPECT_EQ(records().front().detail, "3000 2");
  EXPECT_EQ(count_records("bell"), 1);
  const uint32_t before = bios_ticks();
  wait_next_tick();
  EXPECT_EQ(bios_ticks(), before + 1);
}

TEST(Script, ClickAndDragAreSeenByAPollingLoop) {
  testing::Session session("click 100 50\ndrag 10 10 200 300\nkey Enter\n");
  MouseStates states;
  EXPECT_EQ(poll_until_key(&states), keys::kEnter);
  // The click: pressed at (100, 50), then released; the drag: pressed at (10, 10), moved
  // to (200, 300) still pressed, released there. The pointer starts at the screen's centre.
  const MouseStates expected = {
      {320, 240, 0}, {100, 50, 0}, {100, 50, 1}, {100, 50, 0}, {10, 10, 0}, {10, 10, 1}, {200, 300, 1}, {200, 300, 0}};
  EXPECT_EQ(states, expected);
}

TEST(Script, ReleaseReachesALoopThatOnlyReadsTheMouse) {
  testing::Session session("click 5 5 right\n");
  while (mouse_state().buttons == 0) read_key_word();
  int reads = 0;
  while (mouse_state().buttons != 0) ASSERT_LT(++reads, 100);
  EXPECT_EQ(mouse_x(), 5);
}

// A press and release that come together between two reads of the mouse: the next read
// sees the button down, the one after it up, and the press record has the whole click.
// A program that only reads keys meanwhile never gets it as a press; nor does one
// without a mouse.
TEST(Script, ATapIsSeenByTheNextReadOfTheMouseOnly) {
  {
    testing::Session session("tap 100 50\nkey Enter\n");
    MouseStates states;
    EXPECT_EQ(poll_until_key(&states), keys::kEnter);
    EXPECT_EQ(states, (MouseStates{{320, 240, 0}, {100, 50, 0}, {100, 50, 1}}));
    EXPECT_EQ(mouse_state().buttons, 0);
    const auto press = take_button_press();
    ASSERT_TRUE(press);
    EXPECT_TRUE(press->released);
    EXPECT_EQ(std::tie(press->button, press->x, press->y, press->release_x, press->release_y),
              std::make_tuple(kLeftButton, 100, 50, 100, 50));
  }
  {
    testing::Session session("tap 10 10 right\nkey a\nkey b\nkey Enter\n");
    while (read_key_word() != keys::kEnter) {
    }
    EXPECT_EQ(mouse_state().buttons, 0);
    EXPECT_TRUE(take_button_press());  // the record keeps it for whoever looks for presses
  }
  {
    testing::Session session("tap 10 10\nkey Enter\n", {{"no-mouse", ""}});
    MouseStates seen;
    poll_until_key(&seen);
    for (const auto& m : seen) EXPECT_EQ(std::get<2>(m), 0);
    EXPECT_FALSE(take_button_press());
  }
}

// Without a mouse driver no pointer is drawn, whatever the program asks for.
TEST(Pointer, ShownOnlyWithAMouse) {
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    testing::Session session("", mouse ? Options{} : Options{{"no-mouse", ""}});
    EXPECT_EQ(mouse_pointer_visible(), mouse);
    show_mouse_pointer(false);
    EXPECT_FALSE(mouse_pointer_visible());
    show_mouse_pointer(true);
    EXPECT_EQ(mouse_pointer_visible(), mouse);
  }
}

TEST(Script, ALoopWaitingForAReleaseThatNeverComesEnds) {
  // The button stays down and the script has nothing more for a loop that only reads the
  // mouse: the run ends instead of waiting forever, whether steps remain or not.
  for (const char* script : {"press\n", "press\nkey Esc\n"}) {
    testing::Session session(script);
    while (mouse_state().buttons == 0) read_key_word();
    EXPECT_THROW(
        while (mouse_state().buttons != 0) {}, ScriptExhausted);
  }
}

TEST(Script, TypedTextAndKeysArriveOneAtATime) {
  testing::Session session("type Hi $1f\nkey Enter\n");
  std::string typed;
  for (int key = poll_until_key(); key != keys::kEnter; key = poll_until_key()) typed += static_cast<char>(key & 0xFF);
  EXPECT_EQ(typed, "Hi $1f");
}

TEST(Script, KeysTypedBeforeAProgramWaitsAreNotDrainedByIt) {
  testing::Session session("key c\n");
  // A chooser first drops whatever is waiting, then polls for its own key.
  while (read_key_word() != 0) {
  }
  EXPECT_EQ(poll_until_key(), 0x2E63);
}

TEST(Script, RunningOutWhileWaitingEndsTheRun) {
  testing::Session session("key a\n");
  EXPECT_EQ(poll_until_key(), 0x1E61);
  EXPECT_THROW(poll_until_key(), ScriptExhausted);
}

// A script is checked whole before the program starts: every form the parser does not
// read is refused with its line, as it stands in the script (escaped where it is written).
TEST(Script, EveryFormItDoesNotReadIsRefusedNamingItsLine) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"key Enter\nkey NoSuchKey\n", "script line 2: unknown key NoSuchKey: key NoSuchKey"},
      {"\n# comment\nfly\n", "script line 3: unknown step fly: fly"},
      {"jump 1 2\n", "script line 1: unknown step jump: jump 1 2"},
      {"key\n", "script line 1: key needs a name: key"},
      {"click 1\n", "script line 1: wants click X Y [left|right]: click 1"},
      {"wait 1e9\n", "script line 1: not a whole decimal number: 1e9: wait 1e9"},
      {"wait 0x10\n", "script line 1: not a whole decimal number: 0x10: wait 0x10"},
      {"wait 1.5\n", "script line 1: not a whole decimal number: 1.5: wait 1.5"},
      {"wait +3\n", "script line 1: not a whole decimal number: +3: wait +3"},
      {"wait -1\n", "script line 1: ticks must not be negative: wait -1"},
      {"wait 99999999999\n", "script line 1: a number out of range: 99999999999: wait 99999999999"},
      {"wait\n", "script line 1: wants wait TICKS: wait"},
      {"move 1 2 3\n", "script line 1: wants move X Y: move 1 2 3"},
      {"move 1 y\n", "script line 1: not a whole decimal number: y: move 1 y"},
      {"click 1 2 right extra\n", "script line 1: wants click X Y [left|right]: click 1 2 right extra"},
      {"drag 1 2 3 4 5\n", "script line 1: left or right, not 5: drag 1 2 3 4 5"},
      {"tap 1 2 middle\n", "script line 1: left or right, not middle: tap 1 2 middle"},
      {"release left left\n", "script line 1: wants release [left|right]: release left left"},
      {"press Left\n", "script line 1: left or right, not Left: press Left"},
      {"typeahead\n", "script line 1: wants typeahead TEXT: typeahead"},
      {"close now\n", "script line 1: wants close alone: close now"},
      {"shot\n", "script line 1: wants shot NAME: shot"},
      {"shot a b\n", "script line 1: wants shot NAME: shot a b"},
      {"shot ../x\n", "script line 1: a shot's name is a file name inside the shots folder, not ../x: shot ../x"},
      {"shot /abs/path\n",
       "script line 1: a shot's name is a file name inside the shots folder, not /abs/path: shot /abs/path"},
      {"shot sub/../../x\n",
       "script line 1: a shot's name is a file name inside the shots folder, not sub/../../x: shot sub/../../x"},
      {"shot sub/\n", "script line 1: a shot's name is a file name inside the shots folder, not sub/: shot sub/"},
      {"shot .\n", "script line 1: a shot's name is a file name inside the shots folder, not .: shot ."},
      {"key a\x1b[2Jb\n", "script line 1: unknown key a\x1b[2Jb: key a\x1b[2Jb"},
      // No key types a NUL and no file name holds one.
      {std::string("key a\0b\n", 8), std::string("script line 1: holds a NUL byte: key a\0b", 40)},
      {std::string("type ab\0cd\n", 11), std::string("script line 1: holds a NUL byte: type ab\0cd", 43)},
      {std::string("shot a\0b\n", 9), std::string("script line 1: holds a NUL byte: shot a\0b", 41)},
      {std::string("# a\0b\n", 6), std::string("script line 1: holds a NUL byte: # a\0b", 38)},
      // A long line is quoted by its start and its end.
      {"fly" + std::string(100000, 'x') + "!\n",
       "script line 1: unknown step fly" + std::string(77, 'x') + "[... 100004 bytes ...]" + std::string(29, 'x') +
           "!: fly" + std::string(77, 'x') + "[... 100004 bytes ...]" + std::string(29, 'x') + "!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      make_headless_backend(c.script, ".");
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(refusal_line(e), c.message);
    }
  }
}

TEST(Script, EveryFormItReadsIsTaken) {
  for (const char* script :
       {"move -5 10\n", "press\nrelease\n", "press right\nrelease right\n", "press left\nrelease left\n",
        "click 1 2\nclick 1 2 left\nclick 1 2 right\n", "drag 1 2 3 4\ndrag 1 2 3 4 right\n", "tap 1 2\ntap 1 2 right\n",
        "wait 0\nwait 18\n", "shot picture\nshot sub/picture\n", "key a b Ctrl+Break Alt+F4\n",
        "type  x 1e9 y \n", "type\n", "typeahead AB C\nclose\n", "  # comment\n\n   \n", "key Enter\r\nwait 2\r\n"}) {
    SCOPED_TRACE(script);
    EXPECT_NO_THROW(make_headless_backend(script, "."));
  }
}

TEST(Script, ShotWritesTheScreenAsPng) {
  const fs::path dir = temp_dir("shot");
  {
    testing::Session session("shot sub/picture\nkey Esc\n", {{"shots", dir.string()}});
    set_video_mode(kModeGraphics);
    set_first_color(12);
    fill_rectangle(0, 0, 9, 9);
    poll_until_key();
  }
  Picture picture;
  ASSERT_TRUE(read_png((dir / "sub/picture.png").string(), picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(picture.rgb[0], 0xFF5555u);
  EXPECT_EQ(picture.rgb[10], 0x000000u);
  fs::remove_all(dir);
}

// A shot whose file cannot be made (a file stands where its folder would be, a folder
// where the picture would be), that a link would lead out of the shots folder, or whose
// bytes do not all fit (a full disk) ends the run with one line saying why; nothing is
// written outside the folder, and a picture not written whole is not left behind.
TEST(Script, AShotThatCannotBeWrittenEndsTheRun) {
  const fs::path dir = temp_dir("shot-fails");
  const fs::path outside = temp_dir("shot-outside");
  std::ofstream(dir / "taken") << "a file";
  fs::create_directory(dir / "folder.png");
  fs::create_symlink("/dev/full", dir / "full.png");
  fs::create_symlink(outside, dir / "outlink");
  fs::create_symlink(outside / "evil.png", dir / "evil.png");
  const struct {
    std::string name;
    std::string why;
  } cases[] = {
      {"taken/picture", "cannot be written (Not a directory)"},
      {"folder", "cannot be written (Is a directory)"},
      {"full", "cannot be written (a link leads out of the shots folder)"},
      {"outlink/evil", "cannot be written (a link leads out of the shots folder)"},
      {"outlink/sub/evil", "cannot be written (a link leads out of the shots folder)"},
      {"evil", "cannot be written (a link leads out of the shots folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Session session("shot " + c.name + "\nkey Esc\n", {{"shots", dir.string()}});
    try {
      poll_until_key();
      ADD_FAILURE() << "the run went on";
    } catch (const OwnFileNotWritten& shot) {
      EXPECT_EQ(shot.line, "shot " + (dir / (c.name + ".png")).string() + ": " + c.why);
    }
  }
  EXPECT_TRUE(fs::is_empty(outside));
  fs::remove_all(dir);
  fs::remove_all(outside);
}

// What a shot lands on is judged when it is taken: a drive's image or the log linked in
// under the shot's name after the script was read is refused, and stays as it was.
TEST(Script, AShotOntoTheMachinesOwnFileIsRefusedWhenTaken) {
  const fs::path dir = temp_dir("shot-own");
  fs::create_directory(dir / "shots");
  testing::make_floppy((dir / "a.img").string());
  const std::string image = testing::read_file((dir / "a.img").string());
  const struct {
    const char* name;
    fs::path target;
    std::string named;
  } cases[] = {
      {"disk", dir / "a.img", "--drive A=" + (dir / "a.img").string()},
      {"log", dir / "run.log", "--log " + (dir / "run.log").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Session session(std::string("shot ") + c.name + "\nkey Esc\n",
                             {{"shots", (dir / "shots").string()},
                              {"drive", "A=" + (dir / "a.img").string()},
                              {"log", (dir / "run.log").string()}});
    fs::create_hard_link(c.target, dir / "shots" / (std::string(c.name) + ".png"));
    try {
      poll_until_key();
      ADD_FAILURE() << "the run went on";
    } catch (const OwnFileNotWritten& shot) {
      EXPECT_EQ(shot.line, "shot " + (dir / "shots" / c.name).string() + ".png: is the same file as " + c.named +
                               " (on the command line)");
    }
  }
  EXPECT_EQ(testing::read_file((dir / "a.img").string()), image);
  EXPECT_EQ(testing::read_file((dir / "run.log").string()).find("PNG"), std::string::npos);
  fs::remove_all(dir);
}

// A shot on a full disk ends the run with the one line (libpng adds none) and leaves no
// picture cut short behind. The shots folder itself may be a link: the user named it.
TEST(Script, AShotThatDoesNotFitIsRemoved) {
  testing::SmallFileSystem small(64);
  if (!small.mounted()) GTEST_SKIP() << small.why_not();
  small.fill("filler");
  const fs::path dir = temp_dir("shot-full");
  fs::create_symlink(small.path(), dir / "shots");
  testing::Session session("shot picture\nkey Esc\n", {{"shots", (dir / "shots").string()}});
  // A screen that does not compress to less than what the file buffer holds: the disk
  // is found full while libpng writes, not only at the last flush.
  set_video_mode(kModeGraphics);
  std::minstd_rand noise;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      set_first_color(static_cast<int>(noise() % 16));
      draw_pixel(x, y);
    }
  ::testing::internal::CaptureStderr();
  try {
    poll_until_key();
    ADD_FAILURE() << "the run went on";
  } catch (const OwnFileNotWritten& shot) {
    EXPECT_EQ(shot.line,
              "shot " + (dir / "shots/picture.png").string() + ": cannot be written (No space left on device)");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(small.file("picture.png")));
  fs::remove_all(dir);
}

// Screens are stored as palette images and any other picture as RGB; both read back as
// the same pixels, also with an odd width (the last palette byte half used).
TEST(Png, PicturesReadBackPixelForPixel) {
  const fs::path dir = temp_dir("png");
  Picture screen{33, 3, {}};
  for (int i = 0; i < screen.width * screen.height; ++i) screen.rgb.push_back(palette_rgb((i * 7) % 16));
  Picture other = screen;
  other.rgb[40] = 0x123456;
  for (const Picture* written : {&screen, &other}) {
    const std::string path = (dir / "p.png").string();
    ASSERT_TRUE(write_png(path, *written));
    Picture read;
    ASSERT_TRUE(read_png(path, read));
    EXPECT_EQ(read.width, written->width);
    EXPECT_EQ(read.height, written->height);
    EXPECT_EQ(read.rgb, written->rgb);
  }
  fs::remove_all(dir);
}

TEST(Console, TextModeOutputScrollsAndTheLineEditorReadsALine) {
  testing::Session session("type label1\nkey Backspace\ntype 2\nkey Enter\n");
  set_video_mode(kModeText);
  for (int i = 1; i <= 26; ++i) print_line("line " + std::to_string(i));
  // 26 lines on 25 rows: the first two scrolled away, the cursor waits on the last row.
  EXPECT_EQ(text_cells()[0].character, 'l');
  EXPECT_EQ(text_cells()[5].character, '3');
  EXPECT_EQ(cursor_row(), 25);
  locate(1, 10);
  EXPECT_EQ(read_line(60), std::optional<std::string>("label2"));
  EXPECT_EQ(text_cells()[9 * 80 + 5].character, '2');
  print_text("\a");
  EXPECT_EQ(count_records("bell"), 1);
}

// The program entry, run in this process with a headless machine.
int run(const std::vector<std::string>& args, void (*body)()) {
  std::vector<std::string> all = {"test-program"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  return run_program(static_cast<int>(argv.size()), argv.data(), body);
}

TEST(ProgramEntry, ExitCodesOfEveryEnd) {
  EXPECT_EQ(run({"--headless"}, [] {}), 0);
  EXPECT_EQ(run({"--headless"}, [] { end_program(7); }), 7);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run({"--headless"}, [] { make_string(40000); }), 14);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error  014\n");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run({"--headless"}, [] { raise_error(-3); }), 253);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error -003\n");
  EXPECT_EQ(run({"--headless"}, [] { for (;;) read_key_word(); }), kScriptExhaustedExitCode);
  EXPECT_EQ(run({"--script", "/no/such/script"}, [] {}), 2);
  EXPECT_EQ(run({"stray"}, [] {}), 2);
}

// A picture that cannot be written makes the run fail: a script's shot ends it at once;
// the final screen, when the program has ended well, gives the run that exit code too.
TEST(ProgramEntry, APictureThatCannotBeWrittenFailsTheRun) {
  const fs::path dir = temp_dir("entry-shot");
  std::ofstream(dir / "taken") << "a file";
  std::ofstream(dir / "run.script") << "shot taken/x\nkey Esc\n";
  static bool went_on;
  went_on = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--script", (dir / "run.script").string(), "--shots", dir.string()},
                [] {
                  while (!read_key_word()) {
                  }
                  went_on = true;
                }),
            kOwnFileNotWrittenExitCode);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tarnwel: shot " + (dir / "taken/x.png").string() + ": cannot be written (Not a directory)\n");
  EXPECT_FALSE(went_on);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--headless", "--final-shot", "/dev/full"}, [] {}), kOwnFileNotWrittenExitCode);
  EXPECT_EQ(run({"--headless", "--final-shot", "/dev/full"}, [] { end_program(7); }), 7);
  const std::string line = "tarnwel: --final-shot /dev/full: cannot be written (No space left on device)\n";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + line);
  fs::remove_all(dir);
}

// A final shot on a full disk is not left behind cut short.
TEST(ProgramEntry, AFinalShotThatDoesNotFitIsRemoved) {
  testing::SmallFileSystem small(64);
  if (!small.mounted()) GTEST_SKIP() << small.why_not();
  small.fill("filler");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--headless", "--final-shot", small.file("final.png")}, [] {}), kOwnFileNotWrittenExitCode);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tarnwel: --final-shot " + small.file("final.png") + ": cannot be written (No space left on device)\n");
  EXPECT_FALSE(fs::exists(small.file("final.png")));
}

// A log that cannot be written (here every write finds the disk full) ends the run with
// one line at the program's next wait for input, or, when it waits no more, at its end;
// an earlier end's own exit code stays.
TEST(ProgramEntry, ALogThatCannotBeWrittenFailsTheRun) {
  const std::string line = "tarnwel: --log /dev/full: cannot be written (No space left on device)\n";
  static bool went_on;
  const struct {
    const char* name;
    void (*body)();
    int code;
  } cases[] = {
      {"waits after the record",
       [] {
         bell();
         while (!read_key_word()) {
         }
         went_on = true;
       },
       kOwnFileNotWrittenExitCode},
      {"ends after the record", [] { bell(); }, kOwnFileNotWrittenExitCode},
      {"ends with a code of its own", [] { bell(); end_program(7); }, 7},
  };
  const fs::path dir = temp_dir("entry-log");
  std::ofstream(dir / "run.script") << "key a\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    went_on = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--script", (dir / "run.script").string(), "--log", "/dev/full"}, c.body), c.code);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    EXPECT_FALSE(went_on);
  }
  fs::remove_all(dir);
}

TEST(ProgramEntry, MachineFileGivesOptions) {
  const fs::path dir = temp_dir("machine");
  std::ofstream(dir / "test.machine") << "# a machine\nheadless\ndate 2000-01-01\n";
  static DateTime seen;
  EXPECT_EQ(run({"--machine", (dir / "test.machine").string()}, [] { seen = now(); }), 0);
  EXPECT_EQ(seen.year, 2000);
  EXPECT_EQ(seen.weekday, 6);
  fs::remove_all(dir);
}

TEST(DemoProgram, RunsHeadlessToTheEndWithAScreenshot) {
  const char* binary_dir = TARNWEL_BINARY_DIR;
  const fs::path dir = temp_dir("demo");
  std::ofstream(dir / "demo.script") << "shot demo\nkey Esc\n";
  const std::string command = std::string(binary_dir) + "/demo/platform-demo --script " + (dir / "demo.script").string() +
                              " --shots " + dir.string() + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  Picture picture;
  ASSERT_TRUE(read_png((dir / "demo.png").string(), picture));
  const std::string stuck = std::string(binary_dir) + "/demo/platform-demo --headless > /dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(stuck.c_str())), kScriptExhaustedExitCode);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
