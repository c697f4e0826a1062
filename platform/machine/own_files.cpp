// The host files that the machine itself reads and writes, as its options name them, and
// how a file about to be written is told apart from them.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/machine/machine.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A path as it would be reached once made, for paths that are not there yet.
fs::path reached(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const fs::path found = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : found;
}

const OptionRule* rule_of(const std::vector<OptionRule>& rules, const std::string& name) {
  const auto found = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& rule) { return rule.name == name; });
  return found == rules.end() ? nullptr : &*found;
}

}  // namespace

std::vector<OwnFile> own_files(const MachineOptions& options) {
  const std::vector<OptionRule> rules = declared_options();
  std::vector<OwnFile> files;
  const std::vector<GivenOption>& given = options.given();
  for (auto option = given.begin(); option != given.end(); ++option) {
    const OptionRule* rule = rule_of(rules, option->name);
    if (!rule || rule->use == FileUse::kNone) continue;
    // Of a file the machine writes only the last one given is written.
    const auto later = [&](const GivenOption& other) { return other.name == option->name; };
    if (rule->use == FileUse::kWritten && std::any_of(option + 1, given.end(), later)) continue;
    std::string path = rule->file ? rule->file(option->value) : option->value;
    if (!path.empty()) files.push_back({*option, std::move(path), rule->use});
  }
  return files;
}

bool lands_on(const std::string& path, const std::string& file) {
  struct stat written {}, other {};
  const bool written_there = ::stat(path.c_str(), &written) == 0;
  const bool other_there = ::stat(file.c_str(), &other) == 0;
  if (written_there && other_there)
    return S_ISREG(written.st_mode) && S_ISREG(other.st_mode) && written.st_dev == other.st_dev &&
           written.st_ino == other.st_ino;
  return !written_there && !other_there && reached(path) == reached(file);
}

const OwnFile* own_file_at(const std::vector<OwnFile>& files, const std::string& path) {
  const auto found =
      std::find_if(files.begin(), files.end(), [&](const OwnFile& file) { return lands_on(path, file.path); });
  return found == files.end() ? nullptr : &*found;
}

const OwnFile* own_file_of(const std::vector<OwnFile>& files, uint64_t device, uint64_t inode) {
  const auto found = std::find_if(files.begin(), files.end(), [&](const OwnFile& file) {
    struct stat st {};
    return ::stat(file.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_dev) == device &&
           static_cast<uint64_t>(st.st_ino) == inode;
  });
  return found == files.end() ? nullptr : &*found;
}

std::string own_file_name(const OwnFile& file) {
  const GivenOption& given = file.option;
  const std::string where =
      given.file.empty() ? "on the command line" : given.file + " line " + std::to_string(given.line);
  return "--" + given.name + " " + excerpt(given.value) + " (" + where + ")";
}

}  // namespace platform
