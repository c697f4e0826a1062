// The machine's options: the command line and machine files read and checked against the
// declared rules, and the checks that the rules share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/machine/machine.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// How deep machine files may name one another (the command line's file is the first).
constexpr size_t kMaxMachineNesting = 4;
// The upper bound of --scale; the rule's texts spell the same 8.
constexpr long long kMaxScale = 8;

// A failure already placed in a machine file: passed on as it is by the files around it.
class PlacedOptionError : public Refused {
 public:
  using Refused::Refused;
};

// The machine's own rules, which seed the declared list. The trailing fields default, so a flag
// gives only its name, a null value form and its meaning. --shots takes a path but has no FileUse,
// so it is never checked for clashes.
const OptionRule kMachineRules[] = {
    {"help", nullptr, "print these options and end (also -h)"},
    {"machine", "FILE", "read options from a machine file; relative paths in it are taken from its folder",
     [](const std::string& v) { check_input_file("machine", v); }, &path_in_folder, FileUse::kRead},
    {"headless", nullptr, "run without a window"},
    {"script", "FILE", "run headless with input from a script of keys and mouse steps",
     [](const std::string& v) { check_input_file("script", v); }, &path_in_folder, FileUse::kRead},
    {"shots", "DIR", "where a script's screenshots go (default: the working folder)",
     [](const std::string& v) { check_output_folder("shots", v); }, &path_in_folder},
    {"log", "FILE", "append every bell, tone, alert, menu choice and error to FILE",
     [](const std::string& v) { check_output_file("log", v); }, &path_in_folder, FileUse::kWritten},
    {"date", "YYYY-MM-DD", "the machine's date at start, 1980 to 2099 (default: today; headless 2024-12-10)",
     [](const std::string& v) {
       // Parsed into a throwaway DateTime only to run the same check that start uses.
       DateTime t;
       read_date_option(v, t);
     }},
    {"time", "HH:MM:SS", "the machine's time at start (default: now; headless 12:00:00)",
     [](const std::string& v) {
       DateTime t;
       read_time_option(v, t);
     }},
    {"scale", "N", "window scale, 1 to 8, lowered to fit the screen (default: the largest up to 2 that fits)",
     [](const std::string& v) { option_number("scale", v, 1, kMaxScale, "a whole number from 1 to 8"); }},
    {"no-mouse", nullptr, "no mouse driver: no pointer is drawn, buttons never press"},
};

// Seeded with kMachineRules on first use; declare_options appends after them, which is the order
// --help lists.
std::vector<OptionRule>& declared() {
  static std::vector<OptionRule> rules(std::begin(kMachineRules), std::end(kMachineRules));
  return rules;
}

// A linear search; declare_options skips known names, so each name is in the list once.
const OptionRule* find_rule(std::string_view name) {
  for (const OptionRule& rule : declared())
    if (name == rule.name) return &rule;
  return nullptr;
}

std::string host_error() { return std::strerror(errno); }

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Fields of fixed widths split by one separator ("2024-12-10", "12:00:00"), as numbers.
bool read_fields(const std::string& text, char separator, std::initializer_list<size_t> widths, int* out) {
  // Each field must be exactly its width in digits, with the separator before every field but the
  // first and nothing after the last. "08:05:30" with widths 2, 2, 2 reads 8, 5 and 30 and ends at
  // 8 == size; "8:05:30" fails on "8:", and "08:05:30x" fails the final length test.
  size_t at = 0;
  for (size_t width : widths) {
    // Running out of text where a separator belongs fails too.
    if (at > 0 && (at >= text.size() || text[at++] != separator)) return false;
    const std::string_view field = std::string_view(text).substr(at, width);
    if (field.size() != width || !all_digits(field)) return false;
    *out++ = std::stoi(std::string(field));
    at += width;
  }
  return at == text.size();
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12; read_date_option checks it before this call thanks to short-circuit
  // order.
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

std::string folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name has an empty parent; "." makes stat and access look at the working folder.
  return parent.empty() ? "." : parent.string();
}

std::vector<OptionsCheck>& whole_checks() {
  static std::vector<OptionsCheck> checks;
  return checks;
}

// "--NAME VALUE: WHAT", without the value when it is empty.
std::string option_failure(std::string_view name, std::string_view value, std::string_view what) {
  // The name and value are excerpted so that a huge argument cannot make a huge line; `what` is
  // the code's own text and is kept whole.
  std::string line = "--" + excerpt(name);
  if (!value.empty()) line += " " + excerpt(value);
  return line + ": " + std::string(what);
}

// Where an option was given, as its failure names it: "FILE line N: ", or nothing for the
// command line.
std::string origin_of(const std::string& file, int line) {
  // Line numbers count from 1, as take_line receives them.
  return file.empty() ? std::string() : file + " line " + std::to_string(line) + ": ";
}

// Refuses a file that the machine writes itself where it would land on a file that it
// reads or on another one it writes (of two outputs, the later one is refused).
void refuse_clashing_outputs(const MachineOptions& options) {
  // Each written file is compared with every read file and disk image, and with the written files
  // before it. Of two outputs that land on one file, the later one in own_files' order is refused
  // and names the earlier.
  const std::vector<OwnFile> files = own_files(options);
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].use != FileUse::kWritten) continue;
    for (size_t j = 0; j < files.size(); ++j) {
      if (j == i || (j > i && files[j].use == FileUse::kWritten) || !lands_on(files[i].path, files[j].path)) continue;
      const GivenOption& given = files[i].option;
      const std::string what = "is the same file as " + own_file_name(files[j]);
      // Placed already, so MachineOptions::each or an enclosing machine file passes it on without
      // a second prefix.
      throw PlacedOptionError(origin_of(given.file, given.line) + option_failure(given.name, given.value, what));
    }
  }
}

class OptionReader {
 public:
  explicit OptionReader(MachineOptions& options) : options_(options) {}

  // One option as given in `file` (empty: the command line, whose relative paths stay
  // relative to the working folder); where it came from is added by the caller.
  void take(const std::string& name, const std::optional<std::string>& given, const std::string& file = {},
            int line = 0) {
    const OptionRule* rule = find_rule(name);
    // bad_option throws, so rule is never null below.
    if (!rule) bad_option(name, "", "no such option");
    if (!rule->value) {
      // A flag given with a value, as in "--headless=yes", is refused.
      if (given) bad_option(name, *given, "takes no value");
      options_.add(name, "", file, line);
      return;
    }
    // "--log=" gives an empty value, which is refused like a missing one.
    if (!given || given->empty()) bad_option(name, "", "wants a value");
    // A machine file line may hold one; no path or value can.
    if (given->find('\0') != std::string::npos) bad_option(name, *given, "holds a NUL byte");
    const std::string value =
        rule->in_folder && !file.empty() ? rule->in_folder(*given, fs::path(file).parent_path().string()) : *given;
    // The check runs before add, so a refused value never enters the options.
    if (rule->check) rule->check(value);
    options_.add(name, value, file, line);
    // The --machine entry is added before the file's own options, so the list keeps the order in
    // which everything was read.
    if (name == "machine") read_file(value);
  }

 private:
  void read_file(const std::string& path) {
    std::error_code error;
    // weakly_canonical resolves links and "..", so two names of one file count as one in chain_;
    // when it fails, the absolute path stands in.
    fs::path found = fs::weakly_canonical(path, error);
    if (error) found = fs::absolute(path);
    const std::string canonical = found.string();
    if (std::find(chain_.begin(), chain_.end(), canonical) != chain_.end()) {
      std::string names;
      for (const std::string& file : chain_) names += file + " > ";
      // With chain_ holding /a then /b and /b naming /a, the line ends "is already being read: /a
      // > /b > /a"; a file naming itself says "names itself".
      bad_option("machine", path, chain_.back() == canonical ? "names itself" : "is already being read: " + names + canonical);
    }
    // chain_ holds at most kMaxMachineNesting files; naming a fifth while four are being read is
    // refused.
    if (chain_.size() == kMaxMachineNesting)
      bad_option("machine", path, "machine files nest at most " + std::to_string(kMaxMachineNesting) + " deep");
    chain_.push_back(canonical);
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      // A byte-order mark is stripped from the first line only.
      if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
      try {
        take_line(line, path, number);
      } catch (const PlacedOptionError&) {
        // Already placed by a nested file: rethrown as it is so the outer file does not add its
        // own place in front.
        throw;
      } catch (const std::invalid_argument& e) {
        throw PlacedOptionError(origin_of(path, number) + refusal_line(e));
      }
    }
    chain_.pop_back();
  }

  // "name value" or "name"; blank lines and "#" comments are skipped.
  void take_line(std::string line, const std::string& file, int number) {
    // Lines ending in CR LF read like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    // Only a "#" that starts the line, after blanks, begins a comment; one inside a value is kept.
    if (first == std::string::npos || line[first] == '#') return;
    const auto space = line.find_first_of(" \t", first);
    const std::string name = line.substr(first, space == std::string::npos ? std::string::npos : space - first);
    std::optional<std::string> value;
    if (space != std::string::npos) {
      const auto v = line.find_first_not_of(" \t", space);
      // Blanks are trimmed at both ends and kept inside: "log   my log.txt  " gives "my log.txt".
      // A name followed only by blanks gets no value, so a flag may have trailing blanks.
      if (v != std::string::npos) value = line.substr(v, line.find_last_not_of(" \t") + 1 - v);
    }
    take(name, value, file, number);
  }

  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  MachineOptions& options_;
  std::vector<std::string> chain_;  // the machine files being read, outermost first
};

// One argument of the command line taken apart: "--name value", "--name=value", "--flag",
// "-h" (help), or anything else (stray, its text in name).
struct Argument {
  std::string name;
  std::optional<std::string> value;
  bool stray = false;
};

std::vector<Argument> split_arguments(int argc, const char* const* argv) {
  // What follows "--name" is its value unless it is an option itself, or the short help.
  const auto value_at = [&](int i) {
    // Past the last argument the next one reads as "--", so no value is taken.
    const std::string_view next = i < argc ? argv[i] : "--";
    return !next.starts_with("--") && next != "-h";
  };
  std::vector<Argument> out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // "-h" means help wherever it stands; it is never a value.
    if (arg == "-h") {
      out.push_back({"help", std::nullopt, false});
      continue;
    }
    // Anything not starting with "--", and a bare "--", is kept as stray and refused later, unless
    // help is asked for.
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      out.push_back({arg, std::nullopt, true});
      continue;
    }
    Argument a{arg.substr(2), std::nullopt, false};
    // Split at the first '=': "--log=a=b" gives name log, value "a=b".
    if (const auto eq = a.name.find('='); eq != std::string::npos) {
      a.value = a.name.substr(eq + 1);
      a.name.resize(eq);
    } else if (value_at(i + 1)) {
      a.value = argv[++i];
    }
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

void declare_options(std::span<const OptionRule> rules) {
  // A name already declared keeps its first rule; a later one with the same name is dropped.
  for (const OptionRule& rule : rules)
    if (!find_rule(rule.name)) declared().push_back(rule);
}

// A copy, so the caller cannot change the declared rules.
std::vector<OptionRule> declared_options() { return declared(); }

void declare_options_check(OptionsCheck check) {
  auto& checks = whole_checks();
  // Checks are compared as function pointers; one declared twice runs once.
  if (std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
}

std::string path_in_folder(const std::string& path, const std::string& folder) {
  // std::filesystem's operator/ returns `path` itself when it is absolute, so absolute paths pass
  // unchanged.
  return folder.empty() ? path : (fs::path(folder) / path).string();
}

void bad_option(std::string_view name, std::string_view value, std::string_view what) {
  throw Refused(option_failure(name, value, what));
}

std::string escape_control_bytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    // ESC (0x1B) becomes "\x1b", NUL "\x00".
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::string refusal_line(const std::invalid_argument& refusal) {
  // A Refused's stored line is whole even with a NUL in it, where what() would stop.
  const auto* refused = dynamic_cast<const Refused*>(&refusal);
  return refused ? refused->line() : refusal.what();
}

void tell(std::string_view line) {
  std::cerr << "tarnwel: " << escape_control_bytes(line) << std::endl;
}

void tell_display_lost(std::string_view why) {
  tell("the window was lost (" + std::string(why) + "); the program ended early");
}

std::string excerpt(std::string_view text) {
  if (text.size() <= kExcerptLimit) return std::string(text);
  // With kExcerptLimit 120, kStart is 80 and kEnd 30: a 500-byte text becomes its first 80 bytes,
  // "[... 500 bytes ...]" and its last 30 bytes, each cut moved off UTF-8 continuation bytes.
  constexpr size_t kStart = kExcerptLimit * 2 / 3;
  constexpr size_t kEnd = kExcerptLimit / 4;
  // Cut between characters: never inside a UTF-8 sequence (its bytes 0x80 to 0xBF follow its first).
  const auto follows = [&](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  size_t start = kStart;
  while (start > 0 && follows(start)) --start;
  size_t end = text.size() - kEnd;
  while (end < text.size() && follows(end)) ++end;
  return std::string(text.substr(0, start)) + "[... " + std::to_string(text.size()) + " bytes ...]" +
         std::string(text.substr(end));
}

long long option_number(std::string_view name, const std::string& text, long long low, long long high,
                        std::string_view wants, bool kilobytes) {
  // The K suffix, either case, is accepted only when kilobytes is asked for.
  const bool suffix = kilobytes && !text.empty() && (text.back() == 'K' || text.back() == 'k');
  const std::string digits = suffix ? text.substr(0, text.size() - 1) : text;
  const bool negative = !digits.empty() && digits[0] == '-';
  const std::string_view magnitude = std::string_view(digits).substr(negative ? 1 : 0);
  long long value = 0;
  // At most 15 digits keeps stoll and the multiplication by 1024 inside long long: 10^15 * 1024 is
  // about 1.0e18, below 9.2e18.
  bool fits = !magnitude.empty() && all_digits(magnitude) && magnitude.size() <= 15;
  if (fits) {
    // "64K" gives 65536.
    value = std::stoll(std::string(magnitude)) * (suffix ? 1024 : 1);
    if (negative) value = -value;
  }
  if (!fits || value < low || value > high) bad_option(name, text, "wants " + std::string(wants));
  return value;
}

void check_input_file(std::string_view name, const std::string& path) {
  struct stat st {};
  // A missing file is told plainly; any other stat failure gives the host's reason.
  if (::stat(path.c_str(), &st) != 0) bad_option(name, path, errno == ENOENT ? "no such file" : host_error());
  // Folders, FIFOs and devices are refused before any open.
  if (!S_ISREG(st.st_mode)) bad_option(name, path, "not a regular file");
  // Opened and closed at once, only to learn whether the file can be read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) bad_option(name, path, "cannot be read (" + host_error() + ")");
  ::close(fd);
}

void check_output_file(std::string_view name, const std::string& path) {
  struct stat st {};
  // An existing name must be something that can be opened for writing.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) bad_option(name, path, "is a folder");
    // Opened without waiting for a reader, neither created nor cut short.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // ENXIO is what a FIFO without a reader gives to a non-blocking write open.
    if (fd < 0)
      bad_option(name, path, errno == ENXIO ? "a FIFO that nobody reads" : "cannot be written (" + host_error() + ")");
    ::close(fd);
    return;
  }
  // A new file: its folder must exist and be writable, for example "--log out/x.txt" with no out
  // folder fails with "no folder out".
  const std::string folder = folder_of(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) bad_option(name, path, "no folder " + folder);
  if (::access(folder.c_str(), W_OK) != 0) bad_option(name, path, "cannot write in folder " + folder);
}

void check_output_folder(std::string_view name, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) bad_option(name, path, "no such folder");
  if (!S_ISDIR(st.st_mode)) bad_option(name, path, "not a folder");
  if (::access(path.c_str(), W_OK) != 0) bad_option(name, path, "cannot write in it");
}

void read_date_option(const std::string& text, DateTime& t) {
  int f[3];
  // The year and month tests come before days_in_month so it only sees months 1 to 12; the 29th of
  // February passes in leap years only.
  if (!read_fields(text, '-', {4, 2, 2}, f) || f[0] < 1980 || f[0] > 2099 || f[1] < 1 || f[1] > 12 || f[2] < 1 ||
      f[2] > days_in_month(f[0], f[1]))
    bad_option("date", text, "wants a date YYYY-MM-DD from 1980-01-01 to 2099-12-31");
  t.year = f[0];
  t.month = f[1];
  t.day = f[2];
}

void read_time_option(const std::string& text, DateTime& t) {
  int f[3];
  // read_fields accepts digits only, so no field can be negative and only upper bounds are
  // checked.
  if (!read_fields(text, ':', {2, 2, 2}, f) || f[0] > 23 || f[1] > 59 || f[2] > 59)
    bad_option("time", text, "wants a time of day HH:MM:SS");
  t.hour = f[0];
  t.minute = f[1];
  t.second = f[2];
}

MachineOptions MachineOptions::parse(int argc, const char* const* argv) {
  const std::vector<Argument> arguments = split_arguments(argc, argv);
  MachineOptions options;
  // Help wins wherever it stands, before any other argument is checked; a stray word "help" is not
  // help.
  if (std::any_of(arguments.begin(), arguments.end(), [](const Argument& a) { return !a.stray && a.name == "help"; })) {
    options.add("help", "");
    return options;
  }
  OptionReader reader(options);
  for (const Argument& a : arguments) {
    // The first stray argument refuses the whole command line.
    if (a.stray) throw Refused(excerpt(a.name) + ": not an option (--name value)");
    reader.take(a.name, a.value);
  }
  // Whole checks see every option, machine files included; the clash check runs last.
  for (OptionsCheck check : whole_checks()) check(options);
  refuse_clashing_outputs(options);
  return options;
}

void MachineOptions::add(std::string name, std::string value, std::string file, int line) {
  // Nothing is checked or deduplicated: a repeated name is kept each time.
  values_.push_back({std::move(name), std::move(value), std::move(file), line});
}

bool MachineOptions::has(const std::string& name) const {
  return std::any_of(values_.begin(), values_.end(), [&](const GivenOption& v) { return v.name == name; });
}

std::string MachineOptions::get(const std::string& name, const std::string& fallback) const {
  // Searched from the end, so the last value given wins.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->name == name) return it->value;
  return fallback;
}

std::vector<std::string> MachineOptions::all(const std::string& name) const {
  std::vector<std::string> out;
  for (const GivenOption& v : values_)
    if (v.name == name) out.push_back(v.value);
  return out;
}

void MachineOptions::each(const std::string& name, const std::function<void(const GivenOption&)>& step) const {
  for (const GivenOption& v : values_) {
    if (v.name != name) continue;
    try {
      step(v);
    } catch (const PlacedOptionError&) {
      throw;
    } catch (const std::invalid_argument& e) {
      throw PlacedOptionError(origin_of(v.file, v.line) + refusal_line(e));
    }
  }
}

void write_options_help(std::ostream& out, std::string_view program) {
  // Names start at column 2 and meanings at column 26; lines wrap before 80 characters.
  constexpr size_t kColumn = 26;  // where the meanings start
  constexpr size_t kWidth = 80;
  out << "Usage: " << program << " [-h | --help] [--NAME VALUE | --NAME=VALUE | --FLAG]...\n"
      << "The options describe the machine the program runs on. They are read in order, a\n"
      << "machine file (one \"NAME VALUE\" a line, \"#\" starts a comment) in its place; where\n"
      << "one value is kept, the later one wins.\n\n";
  for (const OptionRule& rule : declared()) {
    std::string line = "  --" + std::string(rule.name);
    if (rule.value) line += " " + std::string(rule.value);
    // The meaning's words from the column on, on lines of at most kWidth.
    bool first = true;
    std::istringstream words(rule.meaning);
    for (std::string word; words >> word; first = false) {
      // The first word goes on a new line when the name and its value form leave fewer than two
      // blanks before the column; later words wrap when they would pass kWidth.
      if (first ? line.size() + 2 > kColumn : line.size() + 1 + word.size() > kWidth) {
        out << line << "\n";
        line.clear();
      }
      // Pads to the meaning column, also on a line just cleared, so every line of a meaning starts
      // at column 26.
      line.resize(std::max(line.size() + (first ? 0 : 1), kColumn), ' ');
      line += word;
    }
    out << line << "\n";
  }
}

}  // namespace platform
