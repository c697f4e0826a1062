/*
 * Starts a built program as a shell command in a folder, then reads its exit status, output and
 * tab-separated log into a ProgramRun whose queries filter records by kind. The fixtures add
 * drives A: and C: and a printer, and keep screenshots for review. PausedRun runs the program on
 * its own thread and holds it at two FIFO shots, so pause() must come before finish().
 */
#include "platform/testing/program_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/backend/png.h"
#include "platform/testing/images.h"

namespace platform::testing {
namespace fs = std::filesystem;
using platform::testing::quote;

namespace {

// A line splits at its first tab: "speaker\t3000" gives kind "speaker", detail "3000". A line
// without a tab has an empty detail, and a missing log gives an empty list.
std::vector<Record> read_log(const std::string& path) {
  std::vector<Record> log;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos)
      log.push_back({line, ""});
    else
      log.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return log;
}

}  // namespace

int ProgramRun::count(std::string_view kind) const {
  int n = 0;
  for (const auto& r : log)
    if (r.kind == kind) ++n;
  return n;
}

std::vector<std::string> ProgramRun::details(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& r : log)
    if (r.kind == kind) out.push_back(r.detail);
  return out;
}

// Records form the outer loop, so the log's order is kept.
std::vector<std::string> ProgramRun::events(const std::vector<std::string_view>& kinds) const {
  std::vector<std::string> out;
  for (const auto& r : log)
    for (std::string_view k : kinds)
      if (r.kind == k) out.push_back(r.detail.empty() ? r.kind : r.kind + " " + r.detail);
  return out;
}

std::vector<std::string> ProgramRun::after_close() const {
  // Only the first handed-on close counts; without one the copy stays empty, and so does the
  // result.
  const auto handed_on = std::find_if(log.begin(), log.end(), [](const Record& r) { return r.kind == "close-handed-on"; });
  ProgramRun after;
  if (handed_on != log.end()) after.log.assign(handed_on + 1, log.end());
  return after.events({"alert", "popup", "selector", "exec", "speaker"});
}

::testing::AssertionResult ended_right_after_the_close(const ProgramRun& run) {
  if (run.exit_code != 0) return ::testing::AssertionFailure() << "exit code " << run.exit_code << ": " << run.output;
  if (run.count("close-handed-on") != 1)
    return ::testing::AssertionFailure() << run.count("close-handed-on") << " closes handed on";
  if (const auto after = run.after_close(); !after.empty())
    return ::testing::AssertionFailure() << "after the close: " << ::testing::PrintToString(after);
  return ::testing::AssertionSuccess();
}

std::vector<std::string> ProgramRun::sounds() const {
  std::vector<std::string> out;
  int alarm_tones = 0;
  for (const auto& r : log) {
    if (r.kind == "bell") out.push_back("bell");
    // The counter spans the whole log and counts only 3000 Hz tones: five give one alarm, and the
    // sixth gives a second.
    if (r.kind == "speaker" && r.detail == "3000" && ++alarm_tones % 3 == 0) out.push_back("alarm");
  }
  return out;
}

Picture ProgramRun::shot(const std::string& name) const {
  Picture picture;
  // "final" works because --final-shot writes final.png into the same folder.
  read_png((fs::path(shots) / (name + ".png")).string(), picture);
  return picture;
}

ProgramRun run_suite_program(const std::string& program, const std::string& script, const ProgramOptions& options,
                             const std::string& folder) {
  const fs::path dir(folder);
  const std::string script_file = (dir / "run.script").string();
  const std::string log_file = (dir / "run.log").string();
  std::ofstream(script_file, std::ios::binary | std::ios::trunc) << script;
  std::error_code ignored;
  // A stale log or final screen from an earlier run here would otherwise be read as this run's.
  fs::remove(log_file, ignored);
  fs::remove(dir / "final.png", ignored);

  // The cd makes the folder the working directory; every path and value is shell-quoted.
  std::string command = "cd " + quote(folder) + " && " + quote(std::string(TARNWEL_BINARY_DIR) + "/bin/" + program) +
                        " --script " + quote(script_file) + " --shots " + quote(folder) + " --log " +
                        quote(log_file) + " --final-shot " + quote((dir / "final.png").string());
  for (const auto& [name, value] : options) {
    command += " --" + name;
    if (!value.empty()) command += " " + quote(value);
  }
  const platform::testing::CommandResult result = platform::testing::run_command(command);
  ProgramRun run;
  run.shots = folder;
  run.exit_code = result.status;
  run.output = result.output;
  run.log = read_log(log_file);
  return run;
}

ProgramRun run_suite_program_in_test(const std::string& program, const std::string& script,
                                     const ProgramOptions& options, const std::string& work) {
  fs::remove_all(work);
  fs::create_directories(work);
  ProgramRun run = run_suite_program(program, script, options, work);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Slashes, as in parameterized test names, would make the review prefix a path into subfolders,
  // so they become underscores; outside a test the program name is used.
  std::string name = test ? std::string(test->test_suite_name()) + "-" + test->name() : program;
  for (char& c : name)
    if (c == '/') c = '_';
  keep_shots_for_review(run, name);
  return run;
}

ProgramOptions with_options(ProgramOptions base, const ProgramOptions& extra) {
  for (const auto& option : extra) {
    // A drive from extra removes every earlier drive of its letter, case-insensitively, including
    // one already taken from extra: base "A=x" plus extra "a=y" leaves only "a=y", at the end.
    // Other options are simply appended.
    if (option.first == "drive")
      std::erase_if(base, [&](const auto& given) {
        return given.first == "drive" && std::toupper(static_cast<unsigned char>(given.second[0])) ==
                                             std::toupper(static_cast<unsigned char>(option.second[0]));
      });
    base.push_back(option);
  }
  return base;
}

// folder_ is declared before host_c_ and printer_, so it exists when they are built from it;
// floppy_ stays empty for the derived fixture.
ProgramOnDrivesTest::ProgramOnDrivesTest() : host_c_(folder_.file("c")), printer_(folder_.file("lpt1.out")) {
  fs::create_directories(host_c_);
}

ProgramRun ProgramOnDrivesTest::run(const std::string& program, const std::string& script,
                                    const ProgramOptions& extra) const {
  const ProgramOptions options =
      with_options({{"drive", "A=" + floppy_.path}, {"drive", "C=" + host_c_}, {"printer", printer_}}, extra);
  return run_suite_program_in_test(program, script, options, folder_.file("run"));
}

ImageInHostFolderTest::ImageInHostFolderTest(const std::string& image_name) {
  // made_ is taken after X.BIN is copied in, so expect_image_kept compares against the finished
  // image.
  floppy_ = make_floppy(host_c_ + "/" + image_name);
  write_file(folder_.file("x.bin"), "hello");
  mcopy_in(floppy_, folder_.file("x.bin"), "X.BIN");
  made_ = read_file(floppy_.path);
}

void ImageInHostFolderTest::expect_image_kept() const {
  EXPECT_TRUE(read_file(floppy_.path) == made_) << "the image has changed";
  EXPECT_EQ(fsck_problems(floppy_), "");
  EXPECT_EQ(mtype(floppy_, "X.BIN"), "hello");
}

PausedRun::PausedRun(const std::string& program, const std::string& script, const ProgramOptions& options,
                     const std::string& folder)
    : folder_(folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Opening a FIFO to write blocks until a reader opens it, so the program stops at each pause
  // shot until drain reads it.
  for (const char* name : {"pause-1.png", "pause-2.png"}) ::mkfifo((fs::path(folder) / name).c_str(), 0644);
  // thread_ is the last member, so folder_ is already built when the thread starts using it.
  thread_ = std::thread([this, program, script, options] {
    run_ = run_suite_program(program, script, options, folder_);
    ended_ = true;
  });
}

PausedRun::~PausedRun() {
  // A run that never reached its pause, or was not let go on: whatever waits is read.
  while (thread_.joinable() && !ended_) {
    drain((fs::path(folder_) / "pause-1.png").string());
    drain((fs::path(folder_) / "pause-2.png").string());
  }
  if (thread_.joinable()) thread_.join();
}

// Reads a picture from the FIFO to its end; FALSE when the program ended before it wrote one.
bool PausedRun::drain(const std::string& fifo) {
  // With no writer, a non-blocking read end opens and reads 0, so the loop polls every 5 ms until
  // a writer comes or the program ends; EAGAIN means a writer is there with nothing sent yet.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool got = false;
  for (;;) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got = true;
      continue;
    }
    if (n == 0 && got) break;  // the writer has closed it
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (n == 0 && ended_) break;  // no writer, and none will come
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(fd);
  return got;
}

::testing::AssertionResult PausedRun::pause() {
  // Reading pause-1 lets the program on to pause-2, where it waits; on failure the join makes run_
  // complete before its output is read.
  if (drain((fs::path(folder_) / "pause-1.png").string())) return ::testing::AssertionSuccess();
  thread_.join();
  return ::testing::AssertionFailure() << "the program ended before the pause, exit code " << run_.exit_code << ": "
                                       << run_.output;
}

ProgramRun PausedRun::finish() {
  // After a failed pause the thread is already joined and ended_ is set, so drain returns at once.
  drain((fs::path(folder_) / "pause-2.png").string());
  if (thread_.joinable()) thread_.join();
  return run_;
}

void keep_shots_for_review(const ProgramRun& run, const std::string& prefix) {
  const char* target = std::getenv("TARNWEL_TEST_SHOTS");
  // When the variable is unset or empty, nothing is copied. Copy errors are ignored, and
  // "final.png" with prefix "S-T" becomes "S-T-final.png".
  if (!target || !*target) return;
  std::error_code ignored;
  fs::create_directories(target, ignored);
  for (const auto& entry : fs::directory_iterator(run.shots, ignored))
    if (entry.path().extension() == ".png")
      fs::copy_file(entry.path(), fs::path(target) / (prefix + "-" + entry.path().filename().string()),
                    fs::copy_options::overwrite_existing, ignored);
}

}  // namespace platform::testing
