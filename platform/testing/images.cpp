/*
 * Test helpers that build FAT disk images and inspect them through shell commands. run_command
 * runs a line through popen with stderr merged, and must_run adds a test expectation that it
 * succeeded. The image helpers build mkfs.fat, mtools, dd and fsck.fat command lines, wrapping
 * each argument with quote. ImageSpec pairs an image path with its volume's byte offset, which
 * mtools() and run_fsck turn into each tool's own form. TempFolder, SmallFileSystem and
 * RefusingFile set up host conditions in their constructors and undo them in their destructors.
 */
#include "platform/testing/images.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwel-XXXXXX").string();
  // mkdtemp replaces the trailing Xs in place, so the pattern buffer must be writable.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

SmallFileSystem::SmallFileSystem(int kilobytes) {
  const CommandResult mounted =
      run_command("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " + quote(folder_.path()));
  // A failed mount is not thrown; the reason is kept in why_not_ together with the command output.
  if (mounted.status != 0) why_not_ = "no file system of its own can be mounted: " + mounted.output;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted()) run_command("umount " + quote(folder_.path()));
}

void SmallFileSystem::fill(const std::string& name) const {
  // cat runs until the file system is full, so its failing status is ignored.
  run_command("cat /dev/zero > " + quote(file(name)));
}

std::string quote(const std::string& text) {
  std::string out = "'";
  // Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(("MTOOLS_SKIP_CHECK=1 " + command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal reports status -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string must_run(const std::string& command) {
  const CommandResult result = run_command(command);
  // EXPECT rather than ASSERT lets the test go on, and the output is returned either way.
  EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
  return result.output;
}

std::string ImageSpec::mtools() const {
  // The "@@offset" suffix makes mtools address the volume inside the image; an offset of 0 gives
  // the plain path.
  return quote(offset ? path + "@@" + std::to_string(offset) : path);
}

ImageSpec make_floppy(const std::string& path, const std::string& label) {
  must_run("mkfs.fat -C -f 2 --invariant -n " + quote(label) + " " + quote(path) + " 1440");
  return {path, 0};
}

ImageSpec make_hard_disk(const std::string& path, int megabytes, bool partitioned) {
  // The size is in 512-byte sectors: 16 MB gives 32768 sectors.
  const uint64_t sectors = uint64_t(megabytes) * 2048;
  const uint64_t start = partitioned ? 2048 : 0;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writing one byte at the last position makes the file its full size without writing the rest.
    out.seekp(static_cast<std::streamoff>((sectors + start) * 512 - 1));
    out.put('\0');
  }
  if (partitioned) {
    // One primary partition, type 06h (FAT16), from sector 2048 on.
    std::string mbr(512, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) mbr[at + i] = static_cast<char>(v >> (8 * i));
    };
    mbr[0x1BE + 4] = 0x06;
    put32(0x1BE + 8, static_cast<uint32_t>(start));
    put32(0x1BE + 12, static_cast<uint32_t>(sectors));
    mbr[510] = 0x55;
    mbr[511] = static_cast<char>(0xAA);
    // Opening for both input and output overwrites the first sector without truncating the file.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(mbr.data(), 512);
  }
  // mkfs.fat takes its size in kilobytes, hence sectors / 2. The volume begins start sectors in,
  // so its byte offset is start * 512.
  must_run("mkfs.fat -F 16 -s 4 --invariant -n HARDDISK -h " + std::to_string(start) +
           " --offset=" + std::to_string(start) + " " + quote(path) + " " + std::to_string(sectors / 2));
  return {path, start * 512};
}

void mcopy_in(const ImageSpec& image, const std::string& host_file, const std::string& target) {
  must_run("mcopy -o -i " + image.mtools() + " " + quote(host_file) + " " + quote("::/" + target));
}

void mmd(const ImageSpec& image, const std::string& directory) {
  must_run("mmd -i " + image.mtools() + " " + quote("::/" + directory));
}

void mdel(const ImageSpec& image, const std::string& file) {
  must_run("mdel -i " + image.mtools() + " " + quote("::/" + file));
}

std::string mtype(const ImageSpec& image, const std::string& file) {
  return must_run("mtype -i " + image.mtools() + " " + quote("::/" + file));
}

std::vector<std::string> mdir_names(const ImageSpec& image, const std::string& directory) {
  // With -b each line is a path; the parsing below keeps its last component, skips dot entries,
  // and upper-cases and sorts the names so that comparisons do not depend on listing order.
  const std::string listing = must_run("mdir -b -a -i " + image.mtools() + " " + quote("::/" + directory));
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '/') line.pop_back();
    const auto slash = line.find_last_of('/');
    std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") continue;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

uint64_t mdir_free_bytes(const ImageSpec& image) {
  const std::string listing = must_run("mdir -i " + image.mtools() + " ::/");
  const auto at = listing.find("bytes free");
  if (at == std::string::npos) return 0;
  // The digits before "bytes free" on its line are joined, so "1 457 664 bytes free" gives
  // 1457664. On the first line, rfind gives npos, and adding 1 wraps to 0.
  const auto line_start = listing.rfind('\n', at) + 1;
  std::string digits;
  for (size_t i = line_start; i < at; ++i)
    if (std::isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
  return digits.empty() ? 0 : std::stoull(digits);
}

CommandResult run_fsck(const ImageSpec& image, const std::string& options) {
  std::string volume = image.path;
  // For an image with an offset, the volume is first copied out with dd into a sibling file, which
  // is removed afterwards.
  if (image.offset != 0) {
    volume = image.path + ".volume";
    must_run("dd status=none bs=512 skip=" + std::to_string(image.offset / 512) + " if=" + quote(image.path) +
             " of=" + quote(volume));
  }
  const CommandResult result = run_command("fsck.fat " + options + " " + quote(volume));
  if (image.offset != 0) std::filesystem::remove(volume);
  return result;
}

std::string fsck_problems(const ImageSpec& image) {
  const CommandResult result = run_fsck(image, "-n");
  // An empty result means fsck -n reported no problem.
  return result.status == 0 ? std::string() : result.output;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string pattern_bytes(size_t count, unsigned seed) {
  std::string bytes(count, '\0');
  // The same seed always gives the same bytes; each byte is bits 16 to 23 of a linear congruential
  // state.
  uint32_t state = seed * 2654435761u + 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

const char* RefusingFile::name(Way way) {
  switch (way) {
    case kReadOnly: return "ReadOnlyForItsOwner";
    case kDriveImage: return "TheImageOfAnotherDrive";
    case kImmutable: return "Immutable";
  }
  return "?";
}

RefusingFile::RefusingFile(std::string path, Way way) : path_(std::move(path)), way_(way) {
  if (way_ == kDriveImage) make_floppy(path_, "REFUSING");
  else write_file(path_, "a file kept as it is");
  // bytes_ keeps the file's initial content.
  bytes_ = read_file(path_);
  if (way_ == kReadOnly) std::filesystem::permissions(path_, std::filesystem::perms(0444));
  if (way_ != kImmutable) return;
  const CommandResult made = run_command("chattr +i " + quote(path_));
  // When chattr fails, the reason goes into unsupported_, with a fixed text if the command printed
  // nothing.
  if (made.status != 0) unsupported_ = made.output.empty() ? "chattr +i failed" : made.output;
}

RefusingFile::~RefusingFile() {
  // The flag is cleared only when it was set.
  if (way_ == kImmutable && unsupported_.empty()) run_command("chattr -i " + quote(path_));
}

// Only the drive-image way gives a drive mapping, "E=" followed by the path.
std::string RefusingFile::image_drive() const { return way_ == kDriveImage ? "E=" + path_ : ""; }

}  // namespace platform::testing
