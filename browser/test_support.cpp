/*
 * Builds the browser tests' disks once per test program and starts headless machines on them.
 * TestDisks fills FAT images through shell commands (mkfs.fat, mcopy, mmd, mattrib), and it fills
 * a host folder directly. BrowserMachine resets both states, starts the file editor's frame and
 * places the window at (2, 32). browse_on runs one browse and keeps its final screen in
 * last_picture. shown_row and picture_shows_row then check that screen against the listing.
 */
#include "browser/test_support.h"

#include <cstdlib>
#include <filesystem>

#include "browser/browser_window.h"
#include "browser/state.h"
#include "file-editor/frames.h"
#include "platform/backend/png.h"
#include "platform/vga/font.h"
#include "platform/machine/record.h"
#include "platform/testing/program_runs.h"
#include "toolbox/frame.h"
#include "toolbox/state.h"

namespace browser::testing {
namespace {

using platform::testing::must_run;
using platform::testing::quote;
using platform::testing::write_file;

// mtools stamps what it creates with this time (1995-01-01 UTC) instead of now.
const std::string kMtools = "SOURCE_DATE_EPOCH=788918400 ";

// count empty files F0001.TXT ... in a new host folder `folder`.
void numbered_files(const std::string& folder, int count) {
  // The folder must exist before its files are written. Numbers are zero-padded to four digits, so
  // 7 gives F0007.TXT.
  std::filesystem::create_directories(folder);
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    write_file(folder + "/F" + std::string(4 - number.size(), '0') + number + ".TXT", "");
  }
}

}  // namespace

// A function-local static, so the disks are built on the first call only and shared by every later
// test.
const TestDisks& TestDisks::get() {
  static const TestDisks disks;
  return disks;
}

TestDisks::TestDisks() {
  const std::string src = path("src"), a = quote(path("a.img")), d = quote(path("d.img"));
  auto mcopy = [&](const std::string& image, const std::string& from, const std::string& to) {
    // -s copies folders recursively, -m keeps each file's host modification time, and the
    // SOURCE_DATE_EPOCH prefix fixes the time of whatever mtools stamps itself. A target of ""
    // copies a folder into the root under its own name.
    must_run(kMtools + "mcopy -s -m -i " + image + " " + quote(from) + " " + quote("::/" + to));
  };
  std::filesystem::create_directories(src);

  // A: the floppy.
  platform::testing::make_floppy(path("a.img"));
  write_file(src + "/README.TXT", std::string(1234, 'r'));
  // The time set here is carried into the image by mcopy's -m.
  must_run("touch -d '1995-01-02 13:05:08' " + quote(src + "/README.TXT"));
  write_file(src + "/MAKEFILE", "all:\n");
  write_file(src + "/A.C", "x");
  write_file(src + "/NEWYEAR.TXT", "2000");
  must_run("touch -d '2000-01-01 00:00:00' " + quote(src + "/NEWYEAR.TXT"));
  write_file(src + "/HIDDEN.SYS", "h");
  write_file(src + "/SYSTEM.BIN", "s");
  for (const char* name : {"README.TXT", "MAKEFILE", "A.C", "NEWYEAR.TXT", "HIDDEN.SYS", "SYSTEM.BIN"})
    mcopy(a, src + "/" + name, name);
  // Attributes can only be set after the files are in the image.
  must_run("mattrib -i " + a + " +h ::/HIDDEN.SYS");
  must_run("mattrib -i " + a + " +s ::/SYSTEM.BIN");
  // Parents come before their children, so DOS exists when DOS/SUB is made.
  for (const char* dir : {"DOS", "DOS/SUB", "EMPTY", "SORTED", "SORTED/DOS"}) must_run(kMtools + "mmd -i " + a + " ::/" + dir);
  write_file(src + "/EDIT.COM", "edit");
  mcopy(a, src + "/EDIT.COM", "DOS/EDIT.COM");
  for (const char* name : {"AUTOEXEC.BAT", "COMMAND.COM", "!BANG.TXT", "1DIGIT.TXT", "_UNDER.TXT"}) {
    write_file(src + "/" + name, name);
    mcopy(a, src + "/" + name, std::string("SORTED/") + name);
  }
  for (const auto& [dir, files] : {std::pair{"T30", 29}, std::pair{"T10", 9}, std::pair{"T23", 22}}) {
    numbered_files(src + "/" + dir, files);
    mcopy(a, src + "/" + dir, "");
  }

  // C: the host directory.
  std::filesystem::create_directories(path("c/DOS"));
  write_file(path("c/NOTE.TXT"), "note");
  write_file(path("c/DOS/UTIL.EXE"), "util");
  // truncate gives the file its size without writing data.
  must_run("truncate -s 1234567890 " + quote(path("c/HUGE.BIN")));

  // E: an empty floppy without a label.
  must_run("mkfs.fat -C --invariant " + quote(path("e.img")) + " 1440");

  // D: the FAT16 disk without a label.
  must_run("mkfs.fat -C -F 16 --invariant " + d + " 16384");
  // With ".", these give 1101, 1024 and 1023 rows around the listing's 1024-entry range.
  for (const auto& [dir, files] : {std::pair{"BIG", 1100}, std::pair{"EXACT", 1023}, std::pair{"ALMOST", 1022}}) {
    numbered_files(src + "/" + dir, files);
    mcopy(d, src + "/" + dir, "");
  }
}

Options TestDisks::drive_options() const {
  // "B" has no path, which makes it the drive without a disk.
  return {{"drive", "A=" + path("a.img")}, {"drive", "B"},           {"drive", "C=" + path("c")},
          {"drive", "D=" + path("d.img")}, {"drive", "E=" + path("e.img")}, {"current", "C:\\DOS"}};
}

BrowserMachine::BrowserMachine(const std::string& script, const Options& extra)
    : ToolboxMachine(script, platform::testing::with_options(TestDisks::get().drive_options(), extra)) {
  // Both resets zero the window origin, so the origin is set only after them and after the frame
  // start.
  toolbox::reset_vars();
  reset_vars();
  toolbox::start_frame(file_editor::frames::kFileEditor);
  vars().window_origin_x = 2;
  vars().window_origin_y = 32;
}

std::string shown_row(int i) {
  // at throws for an index outside 0 to 1024. Cutting and padding to 22 columns makes a short line
  // compare with the blanks the window shows.
  std::string text = vars().listing_lines.at(i).substr(0, 22);
  text.resize(22, ' ');
  return text;
}

::testing::AssertionResult picture_shows_row(const platform::Picture& picture, int row, bool highlighted) {
  // The text starts at x 10, one cell right of origin 2, with row 0's baseline at 69. For example,
  // row 2 is checked at y 101. The cursor row swaps the grey and black colours.
  return picture_shows_text(picture, 10, 69 + 16 * row, shown_row(vars().listing_top + row), highlighted ? 7 : 0,
                            highlighted ? 0 : 7);
}

platform::Picture& last_picture() {
  static platform::Picture picture;
  return picture;
}

void capture_picture() { last_picture() = platform::render_picture(); }

void browse_on(const std::string& path, BrowserForm form) {
  toolbox::vars().program_title = "File Editor v2.0";
  toolbox::vars().current_path = path;
  open_browser_window();
  // form is a copy, so the default hook never changes the caller's constant.
  if (!form.after_loop) form.after_loop = &capture_picture;
  browse(form);
}

// keys("Down", 3) gives "key Down Down Down"; a count of 0 gives just "key".
std::string keys(const std::string& name, int count) {
  std::string script = "key";
  for (int i = 0; i < count; ++i) script += " " + name;
  return script;
}

void save_for_review(const std::string& name) {
  if (const char* folder = std::getenv("TARNWEL_TEST_SHOTS"))
    platform::save_screenshot(std::string(folder) + "/" + name + ".png");
}

void copy_shots_for_review(const std::string& prefix) {
  const char* folder = std::getenv("TARNWEL_TEST_SHOTS");
  if (!folder) return;
  // Only "shot" records are copied; their detail holds the screenshot's path. Overwriting lets a
  // later run replace the earlier copies.
  for (const auto& r : platform::records()) {
    if (r.kind != "shot") continue;
    const std::filesystem::path shot(r.detail);
    std::filesystem::copy_file(shot, std::filesystem::path(folder) / (prefix + "-" + shot.filename().string()),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace browser::testing
