// For the dialogs' tests: a headless machine in graphics mode over a background of one
// colour that no dialog uses by default, with the screenshots of its script at hand.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/png.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/testing/pictures.h"
#include "platform/testing/session.h"

namespace platform::dialogs_test {

inline constexpr int kBackground = 3;

// Where the screenshots of the looks go, to be looked at: shots/dialogs in the build tree.
inline std::filesystem::path look_shots_dir() { return std::filesystem::path(TARNWEL_BINARY_DIR) / "shots" / "dialogs"; }

inline std::filesystem::path fresh_shots_dir() {
  static int serial = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("tarnwel-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(dir);
  return dir;
}

class DialogMachine {
 public:
  using Options = std::vector<std::pair<std::string, std::string>>;

  // shots_dir: where the script's screenshots go (empty: a temporary folder, removed);
  // options: further machine options (drives).
  explicit DialogMachine(const std::string& script, std::filesystem::path shots_dir = {}, const Options& options = {})
      : keep_(!shots_dir.empty()),
        shots_(keep_ ? std::move(shots_dir) : fresh_shots_dir()),
        session_(script, with_shots(options, shots_)) {
    set_video_mode(kModeGraphics);
    clear_screen(kBackground);
  }
  ~DialogMachine() {
    if (!keep_) std::filesystem::remove_all(shots_);
  }

  // The palette index at (x, y) of a screenshot that the script took.
  int shot_pixel(const std::string& name, int x, int y) {
    const Picture& p = shot(name);
    return testing::palette_index(p.rgb.at(static_cast<size_t>(y) * p.width + x));
  }

  // The smallest rectangle holding every pixel of a screenshot that is not background.
  testing::Box drawn_box(const std::string& name) { return testing::drawn_box(shot(name), kBackground); }

  // The detail of the last record of a kind ("" when none).
  static std::string last_detail(const std::string& kind) {
    std::string detail;
    for (const auto& r : records())
      if (r.kind == kind) detail = r.detail;
    return detail;
  }

 private:
  static Options with_shots(Options options, const std::filesystem::path& shots) {
    options.emplace_back("shots", shots.string());
    return options;
  }

  const Picture& shot(const std::string& name) {
    Picture& p = shots_read_[name];
    if (p.width == 0) {
      EXPECT_TRUE(read_png((shots_ / (name + ".png")).string(), p)) << name;
    }
    return p;
  }

  bool keep_;
  std::filesystem::path shots_;
  testing::Session session_;
  std::map<std::string, Picture> shots_read_;
};

}  // namespace platform::dialogs_test
