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
#include <stdexcept>

#include "platform/machine/machine.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// How deep machine files may name one another (the command line's file is the first).
constexpr size_t kMaxMachineNesting = 4;
constexpr long long kMaxScale = 8;

// A failure already placed in a machine file: passed on as it is by the files around it.
class PlacedOptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

const OptionRule kMachineRules[] = {
    {"machine", true, nullptr},  // read in place by parse
    {"headless", false, nullptr},
    {"no-mouse", false, nullptr},
    {"script", true, [](const std::string& v) { check_input_file("script", v); }},
    {"shots", true, [](const std::string& v) { check_output_folder("shots", v); }},
    {"log", true, [](const std::string& v) { check_output_file("log", v); }},
    {"date", true,
     [](const std::string& v) {
       DateTime t;
       read_date_option(v, t);
     }},
    {"time", true,
     [](const std::string& v) {
       DateTime t;
       read_time_option(v, t);
     }},
    {"scale", true, [](const std::string& v) { option_number("scale", v, 1, kMaxScale, "a whole number from 1 to 8"); }},
};

std::vector<OptionRule>& declared() {
  static std::vector<OptionRule> rules(std::begin(kMachineRules), std::end(kMachineRules));
  return rules;
}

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
  size_t at = 0;
  for (size_t width : widths) {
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
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

std::string folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

class OptionReader {
 public:
  explicit OptionReader(MachineOptions& options) : options_(options) {}

  // One option as given; where it came from is added by the caller.
  void take(const std::string& name, const std::optional<std::string>& value) {
    const OptionRule* rule = find_rule(name);
    if (!rule) bad_option(name, "", "no such option");
    if (!rule->takes_value) {
      if (value) bad_option(name, *value, "takes no value");
      options_.add(name, "");
      return;
    }
    if (!value || value->empty()) bad_option(name, "", "wants a value");
    if (rule->check) rule->check(*value);
    if (name == "machine")
      read_file(*value);
    else
      options_.add(name, *value);
  }

 private:
  void read_file(const std::string& path) {
    check_input_file("machine", path);
    std::error_code error;
    fs::path found = fs::weakly_canonical(path, error);
    if (error) found = fs::absolute(path);
    const std::string canonical = found.string();
    if (std::find(chain_.begin(), chain_.end(), canonical) != chain_.end()) {
      std::string names;
      for (const std::string& file : chain_) names += file + " > ";
      bad_option("machine", path, chain_.back() == canonical ? "names itself" : "is already being read: " + names + canonical);
    }
    if (chain_.size() == kMaxMachineNesting)
      bad_option("machine", path, "machine files nest at most " + std::to_string(kMaxMachineNesting) + " deep");
    chain_.push_back(canonical);
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      try {
        take_line(line);
      } catch (const PlacedOptionError&) {
        throw;
      } catch (const std::invalid_argument& e) {
        throw PlacedOptionError(path + " line " + std::to_string(number) + ": " + e.what());
      }
    }
    chain_.pop_back();
  }

  // "name value" or "name"; blank lines and "#" comments are skipped.
  void take_line(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return;
    const auto space = line.find_first_of(" \t", first);
    const std::string name = line.substr(first, space == std::string::npos ? std::string::npos : space - first);
    std::optional<std::string> value;
    if (space != std::string::npos) {
      const auto v = line.find_first_not_of(" \t", space);
      if (v != std::string::npos) value = line.substr(v, line.find_last_not_of(" \t") + 1 - v);
    }
    take(name, value);
  }

  MachineOptions& options_;
  std::vector<std::string> chain_;  // the machine files being read, outermost first
};

}  // namespace

void declare_options(std::span<const OptionRule> rules) {
  for (const OptionRule& rule : rules)
    if (!find_rule(rule.name)) declared().push_back(rule);
}

void bad_option(std::string_view name, std::string_view value, std::string_view what) {
  std::string line = "--" + std::string(name);
  if (!value.empty()) line += " " + std::string(value);
  throw std::invalid_argument(line + ": " + std::string(what));
}

long long option_number(std::string_view name, const std::string& text, long long low, long long high,
                        std::string_view wants, bool kilobytes) {
  const bool suffix = kilobytes && !text.empty() && (text.back() == 'K' || text.back() == 'k');
  const std::string digits = suffix ? text.substr(0, text.size() - 1) : text;
  const bool negative = !digits.empty() && digits[0] == '-';
  const std::string_view magnitude = std::string_view(digits).substr(negative ? 1 : 0);
  long long value = 0;
  bool fits = !magnitude.empty() && all_digits(magnitude) && magnitude.size() <= 15;
  if (fits) {
    value = std::stoll(std::string(magnitude)) * (suffix ? 1024 : 1);
    if (negative) value = -value;
  }
  if (!fits || value < low || value > high) bad_option(name, text, "wants " + std::string(wants));
  return value;
}

void check_input_file(std::string_view name, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) bad_option(name, path, errno == ENOENT ? "no such file" : host_error());
  if (!S_ISREG(st.st_mode)) bad_option(name, path, "not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) bad_option(name, path, "cannot be read (" + host_error() + ")");
  ::close(fd);
}

void check_output_file(std::string_view name, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) bad_option(name, path, "is a folder");
    // Opened without waiting for a reader, neither created nor cut short.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      bad_option(name, path, errno == ENXIO ? "a FIFO that nobody reads" : "cannot be written (" + host_error() + ")");
    ::close(fd);
    return;
  }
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
  if (!read_fields(text, '-', {4, 2, 2}, f) || f[0] < 1980 || f[0] > 2099 || f[1] < 1 || f[1] > 12 || f[2] < 1 ||
      f[2] > days_in_month(f[0], f[1]))
    bad_option("date", text, "wants a date YYYY-MM-DD from 1980-01-01 to 2099-12-31");
  t.year = f[0];
  t.month = f[1];
  t.day = f[2];
}

void read_time_option(const std::string& text, DateTime& t) {
  int f[3];
  if (!read_fields(text, ':', {2, 2, 2}, f) || f[0] > 23 || f[1] > 59 || f[2] > 59)
    bad_option("time", text, "wants a time of day HH:MM:SS");
  t.hour = f[0];
  t.minute = f[1];
  t.second = f[2];
}

MachineOptions MachineOptions::parse(int argc, const char* const* argv) {
  MachineOptions options;
  OptionReader reader(options);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) throw std::invalid_argument(arg + ": not an option (--name value)");
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
      value = argv[++i];
    }
    reader.take(name, value);
  }
  return options;
}

void MachineOptions::add(std::string name, std::string value) { values_.emplace_back(std::move(name), std::move(value)); }

bool MachineOptions::has(const std::string& name) const {
  return std::any_of(values_.begin(), values_.end(), [&](const auto& v) { return v.first == name; });
}

std::string MachineOptions::get(const std::string& name, const std::string& fallback) const {
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->first == name) return it->second;
  return fallback;
}

std::vector<std::string> MachineOptions::all(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& v : values_)
    if (v.first == name) out.push_back(v.second);
  return out;
}

}  // namespace platform
