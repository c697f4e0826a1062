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
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "platform/testing.h"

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
    const uint32_t rgb = p.rgb.at(static_cast<size_t>(y) * p.width + x);
    for (int i = 0; i < 16; ++i)
      if (palette_rgb(i) == rgb) return i;
    return -1;
  }

  // The smallest rectangle holding every pixel of a screenshot that is not background.
  struct Box {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  };
  Box drawn_box(const std::string& name) {
    const Picture& p = shot(name);
    Box b{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.rgb[static_cast<size_t>(y) * p.width + x] != palette_rgb(kBackground)) {
          b.x1 = std::min(b.x1, x);
          b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x);
          b.y2 = std::max(b.y2, y);
        }
    return b;
  }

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
