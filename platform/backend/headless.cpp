#include "platform/backend/headless.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/backend/png.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

// Polls without a step that end a run whose script has run out.
constexpr int kExhaustedPolls = 2000;

struct Atom {
  enum Kind { kKey, kKeysAhead, kClose, kBreak, kMove, kButtons, kTap, kWait, kShot } kind = kKey;
  int a = 0, b = 0;     // key word; x, y; buttons; buttons held and the button tapped; ticks
  std::string name;     // screenshot name; the text typed ahead
  bool follow_up = false;  // part of a click or drag: follows once the mouse was read
};

Atom atom_of(Atom::Kind kind, int a = 0, int b = 0, bool follow_up = false) {
  Atom atom{};
  atom.kind = kind;
  atom.a = a;
  atom.b = b;
  atom.follow_up = follow_up;
  return atom;
}

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(std::deque<Atom> atoms, std::string shots_dir)
      : atoms_(std::move(atoms)), shots_dir_(std::move(shots_dir)) {}

  void pump(InputState& input, PumpReason why) override {
    if (why == PumpReason::kWaiting) return;
    if (why == PumpReason::kMouseReadDone) {
      mouse_seen_ = true;
      ++polls_;
      return;
    }
    if (why == PumpReason::kMouseRead) {
      // Only the parts of a click or drag follow at a mouse read: a program may read the
      // mouse several times in a row without waiting. A loop that only reads the mouse and
      // can get nothing more from the script (waiting for a release that never comes)
      // ends the run as a script that ran out.
      if (!atoms_.empty() && atoms_.front().follow_up && mouse_seen_) apply(input);
      else if (++mouse_only_reads_ >= kExhaustedPolls) throw ScriptExhausted{};
      return;
    }
    mouse_only_reads_ = 0;
    ++polls_;
    if (atoms_.empty()) {
      if (++idle_without_steps_ >= kExhaustedPolls) throw ScriptExhausted{};
      return;
    }
    const Atom& next = atoms_.front();
    if (polls_ >= 2 || (next.follow_up && mouse_seen_)) apply(input);
  }

  double elapsed_ticks() override {
    ticks_ += 1.0 / 1024;  // a program that watches the counter sees it move
    return ticks_;
  }

  void wait_ticks(double ticks, InputState&) override { ticks_ += ticks; }
  void speaker(int) override {}
  void beep() override {}
  void present() override {}

 private:
  void apply(InputState& input) {
    const Atom atom = atoms_.front();
    atoms_.pop_front();
    polls_ = 0;
    mouse_seen_ = false;
    idle_without_steps_ = 0;
    mouse_only_reads_ = 0;
    switch (atom.kind) {
      case Atom::kKey: type(input, static_cast<uint16_t>(atom.a)); break;
      case Atom::kKeysAhead:
        for (const char c : atom.name) type(input, key_word_for_char(static_cast<unsigned char>(c)));
        break;
      case Atom::kClose: input.close_requested = true; break;
      case Atom::kBreak: input.break_flag = true; break;
      case Atom::kMove:
        input.mouse_x = atom.a;
        input.mouse_y = atom.b;
        break;
      case Atom::kButtons: input.set_buttons(atom.a); break;
      case Atom::kTap:
        input.set_buttons(atom.a | atom.b);
        input.set_buttons(atom.a);
        break;
      case Atom::kWait: ticks_ += atom.a; break;
      case Atom::kShot: take_shot(atom.name); break;
    }
  }

  // A key into the keyboard buffer; a full buffer refuses it.
  static void type(InputState& input, uint16_t word) {
    if (!input.type_key(word)) record(InputState::kKeyRefused, InputState::key_word_text(word));
  }

  void take_shot(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(shots_dir_) / (name + ".png");
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const bool ok = save_screenshot(path.string());
    record("shot", ok ? path.string() : "cannot write " + path.string());
  }

  std::deque<Atom> atoms_;
  std::string shots_dir_;
  double ticks_ = 0;
  int polls_ = 0;
  bool mouse_seen_ = false;
  int idle_without_steps_ = 0;
  int mouse_only_reads_ = 0;
};

int button_bit(const std::string& word, int line) {
  if (word.empty() || word == "left") return 1;
  if (word == "right") return 2;
  throw std::invalid_argument("script line " + std::to_string(line) + ": left or right, not " + word);
}

std::deque<Atom> parse_script(const std::string& script) {
  std::deque<Atom> atoms;
  std::istringstream in(script);
  std::string text;
  int line = 0;
  int held = 0;  // buttons held down by press steps
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') continue;
    auto bad = [&](const std::string& why) {
      return std::invalid_argument("script line " + std::to_string(line) + ": " + why + ": " + text);
    };
    auto number = [&]() {
      long v;
      if (!(words >> v)) throw bad("a number is missing");
      return static_cast<int>(v);
    };
    if (verb == "key") {
      std::string name;
      bool any = false;
      while (words >> name) {
        any = true;
        if (name == "Ctrl+Break") {
          atoms.push_back(atom_of(Atom::kBreak));
          continue;
        }
        const auto word = key_word_for_name(name);
        if (!word) throw bad("unknown key " + name);
        atoms.push_back(atom_of(Atom::kKey, *word));
      }
      if (!any) throw bad("key needs a name");
    } else if (verb == "type") {
      const auto start = text.find("type") + 5;
      for (size_t i = start; i < text.size(); ++i)
        atoms.push_back(atom_of(Atom::kKey, key_word_for_char(static_cast<unsigned char>(text[i]))));
    } else if (verb == "typeahead") {
      Atom ahead = atom_of(Atom::kKeysAhead);
      ahead.name = text.substr(std::min(text.size(), text.find("typeahead") + 10));
      if (ahead.name.empty()) throw bad("typeahead needs a text");
      atoms.push_back(ahead);
    } else if (verb == "close") {
      if (std::string extra; words >> extra) throw bad("close takes no value");
      atoms.push_back(atom_of(Atom::kClose));
    } else if (verb == "move") {
      const int x = number(), y = number();
      atoms.push_back(atom_of(Atom::kMove, x, y));
    } else if (verb == "press" || verb == "release") {
      std::string which;
      words >> which;
      const int bit = button_bit(which, line);
      held = verb == "press" ? (held | bit) : (held & ~bit);
      atoms.push_back(atom_of(Atom::kButtons, held));
    } else if (verb == "click" || verb == "drag") {
      const int x = number(), y = number();
      int x2 = x, y2 = y;
      if (verb == "drag") {
        x2 = number();
        y2 = number();
      }
      std::string which;
      words >> which;
      const int bit = button_bit(which, line);
      atoms.push_back(atom_of(Atom::kMove, x, y));
      atoms.push_back(atom_of(Atom::kButtons, held | bit, 0, true));
      if (verb == "drag") atoms.push_back(atom_of(Atom::kMove, x2, y2, true));
      atoms.push_back(atom_of(Atom::kButtons, held, 0, true));
    } else if (verb == "tap") {
      const int x = number(), y = number();
      std::string which;
      words >> which;
      atoms.push_back(atom_of(Atom::kMove, x, y));
      atoms.push_back(atom_of(Atom::kTap, held, button_bit(which, line)));
    } else if (verb == "wait") {
      const int ticks = number();
      if (ticks < 0) throw bad("ticks must not be negative");
      atoms.push_back(atom_of(Atom::kWait, ticks));
    } else if (verb == "shot") {
      std::string name;
      if (!(words >> name)) throw bad("shot needs a name");
      Atom shot = atom_of(Atom::kShot);
      shot.name = name;
      atoms.push_back(shot);
    } else {
      throw bad("unknown step " + verb);
    }
  }
  return atoms;
}

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const std::string& script, const std::string& shots_dir) {
  return std::make_unique<HeadlessBackend>(parse_script(script), shots_dir.empty() ? "." : shots_dir);
}

std::string read_script_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace platform
