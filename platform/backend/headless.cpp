#include "platform/backend/headless.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/backend/png.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/machine.h"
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
    if (why == PumpReason::kWaiting || why == PumpReason::kWorking) return;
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

  // A shot that cannot be written ends the run: the pictures are what the run is for.
  void take_shot(const std::string& name) {
    const std::string path = (std::filesystem::path(shots_dir_) / (name + ".png")).string();
    std::string failure = save_shot(shots_dir_, name);
    if (failure.empty()) {
      record("shot", path);
      return;
    }
    record("shot", "cannot write " + path);
    throw OwnFileNotWritten{std::move(failure)};
  }

  std::deque<Atom> atoms_;
  std::string shots_dir_;
  double ticks_ = 0;
  int polls_ = 0;
  bool mouse_seen_ = false;
  int idle_without_steps_ = 0;
  int mouse_only_reads_ = 0;
};

// The steps that take numbers (some a button after them), with their form for a refusal.
struct NumberedStep {
  std::string_view verb;
  size_t numbers;  // whole decimal numbers first
  bool button;     // then "left" or "right", which may be left out
  std::string_view form;
};

constexpr NumberedStep kNumberedSteps[] = {
    {"move", 2, false, "move X Y"},
    {"press", 0, true, "press [left|right]"},
    {"release", 0, true, "release [left|right]"},
    {"click", 2, true, "click X Y [left|right]"},
    {"drag", 4, true, "drag X1 Y1 X2 Y2 [left|right]"},
    {"tap", 2, true, "tap X Y [left|right]"},
    {"wait", 1, false, "wait TICKS"},
};

// One line of a script taken apart, refused with its line number and text.
class ScriptLine {
 public:
  ScriptLine(std::string text, int number) : text_(std::move(text)), number_(number) {
    std::istringstream in(text_);
    for (std::string word; in >> word;) words_.push_back(word);
  }

  bool blank() const { return words_.empty() || words_[0][0] == '#'; }
  const std::string& verb() const { return words_[0]; }
  // The words after the verb.
  std::span<const std::string> rest() const { return std::span(words_).subspan(1); }
  // The line's text after the verb and the one blank behind it.
  std::string text_after_verb() const {
    const size_t start = text_.find(verb()) + verb().size() + 1;
    return start < text_.size() ? text_.substr(start) : std::string();
  }

  // A whole decimal number (a sign allowed), nothing more.
  int number(const std::string& word) const {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc::result_out_of_range) throw bad("a number out of range: " + excerpt(word));
    if (error != std::errc() || end != word.data() + word.size())
      throw bad("not a whole decimal number: " + excerpt(word));
    return value;
  }

  int button(const std::string& word) const {
    if (word == "left") return 1;
    if (word == "right") return 2;
    throw bad("left or right, not " + excerpt(word));
  }

  // The refusal of this line; `why` quotes the line's words as excerpts.
  Refused bad(const std::string& why) const {
    return Refused("script line " + std::to_string(number_) + ": " + why + ": " + excerpt(text_));
  }

 private:
  std::string text_;
  int number_;
  std::vector<std::string> words_;
};

// A shot's name is a file name in the shots folder or in a folder below it.
bool shot_name_inside(const std::string& name) {
  const std::filesystem::path path(name);
  if (path.empty() || path.is_absolute() || !path.has_filename()) return false;
  return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) {
    return part.empty() || part == "." || part == "..";
  });
}

void add_key_steps(const ScriptLine& line, std::deque<Atom>& atoms) {
  if (line.rest().empty()) throw line.bad("key needs a name");
  for (const std::string& name : line.rest()) {
    if (name == "Ctrl+Break") {
      atoms.push_back(atom_of(Atom::kBreak));
      continue;
    }
    const auto word = key_word_for_name(name);
    if (!word) throw line.bad("unknown key " + excerpt(name));
    atoms.push_back(atom_of(Atom::kKey, *word));
  }
}

// A pointer step or a wait; `held` is the buttons that press steps hold down.
void add_numbered_step(const ScriptLine& line, const NumberedStep& step, int& held, std::deque<Atom>& atoms) {
  const auto words = line.rest();
  if (words.size() != step.numbers && !(step.button && words.size() == step.numbers + 1))
    throw line.bad("wants " + std::string(step.form));
  std::vector<int> n;
  for (size_t i = 0; i < step.numbers; ++i) n.push_back(line.number(words[i]));
  const int bit = words.size() > step.numbers ? line.button(words.back()) : 1;
  const std::string_view verb = step.verb;
  if (verb == "move") {
    atoms.push_back(atom_of(Atom::kMove, n[0], n[1]));
  } else if (verb == "press" || verb == "release") {
    held = verb == "press" ? (held | bit) : (held & ~bit);
    atoms.push_back(atom_of(Atom::kButtons, held));
  } else if (verb == "click" || verb == "drag") {
    atoms.push_back(atom_of(Atom::kMove, n[0], n[1]));
    atoms.push_back(atom_of(Atom::kButtons, held | bit, 0, true));
    if (verb == "drag") atoms.push_back(atom_of(Atom::kMove, n[2], n[3], true));
    atoms.push_back(atom_of(Atom::kButtons, held, 0, true));
  } else if (verb == "tap") {
    atoms.push_back(atom_of(Atom::kMove, n[0], n[1]));
    atoms.push_back(atom_of(Atom::kTap, held, bit));
  } else if (verb == "wait") {
    if (n[0] < 0) throw line.bad("ticks must not be negative");
    atoms.push_back(atom_of(Atom::kWait, n[0]));
  }
}

// Every step of a script, checked whole before anything runs: an unknown step, a word
// a step does not read, a number that is not a whole decimal number and a NUL byte
// anywhere are refused.
std::deque<Atom> parse_script(const std::string& script) {
  std::deque<Atom> atoms;
  std::istringstream in(script);
  std::string text;
  int held = 0;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const ScriptLine line(text, number);
    // No key types it and no file name holds it.
    if (text.find('\0') != std::string::npos) throw line.bad("holds a NUL byte");
    if (line.blank()) continue;
    const std::string& verb = line.verb();
    const auto numbered = std::find_if(std::begin(kNumberedSteps), std::end(kNumberedSteps),
                                       [&](const NumberedStep& step) { return step.verb == verb; });
    if (verb == "key") {
      add_key_steps(line, atoms);
    } else if (verb == "type") {
      for (const char c : line.text_after_verb())
        atoms.push_back(atom_of(Atom::kKey, key_word_for_char(static_cast<unsigned char>(c))));
    } else if (verb == "typeahead") {
      Atom ahead = atom_of(Atom::kKeysAhead);
      ahead.name = line.text_after_verb();
      if (ahead.name.empty()) throw line.bad("wants typeahead TEXT");
      atoms.push_back(ahead);
    } else if (verb == "close") {
      if (!line.rest().empty()) throw line.bad("wants close alone");
      atoms.push_back(atom_of(Atom::kClose));
    } else if (numbered != std::end(kNumberedSteps)) {
      add_numbered_step(line, *numbered, held, atoms);
    } else if (verb == "shot") {
      if (line.rest().size() != 1) throw line.bad("wants shot NAME");
      if (!shot_name_inside(line.rest()[0]))
        throw line.bad("a shot's name is a file name inside the shots folder, not " + excerpt(line.rest()[0]));
      Atom shot = atom_of(Atom::kShot);
      shot.name = line.rest()[0];
      atoms.push_back(shot);
    } else {
      throw line.bad("unknown step " + excerpt(verb));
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
  if (!in) throw Refused("cannot read script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace platform
