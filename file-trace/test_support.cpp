/*
 * Builds the disk images that the trace tests run on, and reads them back without the program
 * under test. TraceDisks makes, once per process, a FAT12 floppy, a host folder and three FAT16
 * images with mtools and mkfs.fat, and drive_options maps them to drives A, C, D, E and F. The
 * free helpers patch image bytes, read and write FAT entries, follow chains and ask mshowfat for a
 * file's clusters, so tests can check the program against mtools. expected_tokens and
 * expected_lines turn cluster lists into the sector text a trace should print. TraceMachine gives
 * each test fresh disk and trace state under the file-trace frame.
 */
#include "file-trace/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "disk/boot_sector.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "file-trace/fat_chain.h"
#include "file-trace/file_trace.h"
#include "file-trace/frames.h"
#include "platform/testing/program_runs.h"
#include "file-trace/path_walk.h"
#include "file-trace/state.h"
#include "toolbox/frame.h"
#include "toolbox/state.h"

namespace file_trace::testing {

using namespace platform::testing;

namespace {

std::string sized_file(const TempFolder& folder, const std::string& name, size_t bytes, unsigned seed) {
  const std::string path = folder.file(name);
  write_file(path, pattern_bytes(bytes, seed));
  return path;
}

// `count` files PREFIX0001.TXT ... holding `content`, copied into a directory of the image
// by one mcopy.
void fill_directory(const TempFolder& folder, const ImageSpec& image, const std::string& directory, char prefix,
                    int count, const std::string& content) {
  // The files are gathered into one space-separated list of quoted paths, so a single mcopy adds
  // them all.
  std::string files;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    // Gives "F0001.TXT" for prefix 'F' and i = 1.
    std::snprintf(name, sizeof name, "%c%04d.TXT", prefix, i);
    write_file(folder.file(name), content);
    files += " " + quote(folder.file(name));
  }
  // The destination has the form "::/DIR/" for directory "DIR".
  must_run("mcopy -i " + image.mtools() + files + " " + quote("::/" + directory + "/"));
}

// Writes `count` entries of empty archive files D0001.TXT ... into the root directory from
// slot `first_slot` on.
void fill_root(const ImageSpec& image, int first_slot, int count) {
  // The entries are built byte by byte and written straight into the root region instead of
  // through mcopy; whatever the slots from first_slot on held is overwritten.
  const Geometry g = geometry_of(image);
  std::string entries;
  for (int i = 1; i <= count; ++i) {
    char name[12];
    // 11 characters in entry form, e.g. "D0001   TXT"; the NUL that snprintf adds fits in the
    // 12-byte buffer but is not copied into the entry.
    std::snprintf(name, sizeof name, "D%04d   TXT", i);
    // The other bytes stay zero, so start cluster (offset 26) and size are 0, an empty file.
    std::string entry(32, '\0');
    entry.replace(0, 11, name);
    // Attribute 20h is the archive bit.
    entry[11] = 0x20;
    entries += entry;
  }
  // The root lies root_start × 512 bytes into the volume, and each slot takes 32 bytes, so slot 1
  // begins 32 bytes into the root.
  patch_image(image, uint64_t{g.root_start} * 512 + uint64_t(first_slot) * 32, entries);
}

// Six uppercase hex digits, zero-padded; masking to 24 bits keeps it at six, e.g. 0x1234 gives
// "001234".
std::string hex6(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFF);
  return text;
}

}  // namespace

TraceDisks::TraceDisks() {
  // File sizes in whole clusters of the floppy (512 bytes) and the hard disk (2048).
  const size_t kCluster12 = 512, kCluster16 = 2048;
  // A: the floppy.
  floppy = make_floppy(folder_.file("floppy.img"), "TARNWEL");
  mcopy_in(floppy, sized_file(folder_, "one", 100, 1), "ONE.TXT");
  mcopy_in(floppy, sized_file(folder_, "ac", 700, 2), "A.C");
  mcopy_in(floppy, sized_file(folder_, "abcd", 1500, 3), "AB.CD");
  mcopy_in(floppy, sized_file(folder_, "makefile", 30, 4), "MAKEFILE");
  mcopy_in(floppy, sized_file(folder_, "f1", 3 * kCluster12, 5), "KEEP1.BIN");
  mcopy_in(floppy, sized_file(folder_, "f2", 5 * kCluster12, 6), "GONE.BIN");
  mcopy_in(floppy, sized_file(folder_, "f3", 2 * kCluster12, 7), "KEEP2.BIN");
  // Deleting GONE.BIN leaves free clusters between KEEP1.BIN and KEEP2.BIN before FRAG.BIN is
  // written.
  mdel(floppy, "GONE.BIN");
  mcopy_in(floppy, sized_file(folder_, "frag12", 20 * kCluster12 - 100, 8), "FRAG.BIN");
  mmd(floppy, "DIR");
  // 40 entries plus LAST.TXT take DIR past its first cluster; the fixture test checks that DIR has
  // three clusters.
  fill_directory(folder_, floppy, "DIR", 'F', 40, "x");
  mcopy_in(floppy, sized_file(folder_, "last", 1200, 9), "DIR/LAST.TXT");

  // C: a host folder.
  host = folder_.file("host");
  std::filesystem::create_directories(host + "/TEMP");

  // D: the FAT16 hard disk.
  hard = make_hard_disk(folder_.file("hard.img"), 40, true);
  // XAB, AB and HARDDISK are the names the path walk must not confuse: AB inside XAB's entry,
  // HARDDISK against the volume label.
  mcopy_in(hard, sized_file(folder_, "xab", 100, 10), "XAB");
  mcopy_in(hard, sized_file(folder_, "ab", 3 * kCluster16, 11), "AB");
  mcopy_in(hard, sized_file(folder_, "harddisk", 50, 12), "HARDDISK");
  write_file(folder_.file("empty"), "");
  mcopy_in(hard, folder_.file("empty"), "EMPTY.TXT");
  mcopy_in(hard, sized_file(folder_, "g1", 4 * kCluster16, 13), "KEEP1.BIN");
  mcopy_in(hard, sized_file(folder_, "g2", 7 * kCluster16, 14), "GONE.BIN");
  mcopy_in(hard, sized_file(folder_, "g3", 2 * kCluster16, 15), "KEEP2.BIN");
  mdel(hard, "GONE.BIN");
  mcopy_in(hard, sized_file(folder_, "frag16", 15 * kCluster16 + 1, 16), "FRAG.BIN");
  mmd(hard, "DIR");
  mmd(hard, "DIR/SUB");
  mcopy_in(hard, sized_file(folder_, "deep", 5000, 17), "DIR/SUB/DEEP.TXT");
  mmd(hard, "LOOP");
  // 80 files make LOOP span two clusters, which the loop test asserts before it relinks them.
  fill_directory(folder_, hard, "LOOP", 'L', 80, "y");
  mcopy_in(hard, sized_file(folder_, "hidden", 10, 18), "LOOP/HIDDEN.TXT");

  // E: FAT16 with one sector a cluster and a FAT of many blocks.
  big = {folder_.file("big.img"), 0};
  // -s 1 gives one sector per cluster; --invariant makes mkfs.fat write fixed values instead of
  // varying ones.
  must_run("mkfs.fat -C -F 16 -s 1 --invariant -n BIG16 " + quote(big.path) + " 24576");
  mcopy_in(big, sized_file(folder_, "fill", 16400 * 512, 19), "FILL.BIN");
  mcopy_in(big, sized_file(folder_, "exact", 8184 * 512, 20), "EXACT.BIN");
  mcopy_in(big, sized_file(folder_, "long", 8185 * 512, 21), "LONG.BIN");
  // Written after the large files, HIGH.TXT starts above cluster 32767, as the fixture test
  // checks.
  mcopy_in(big, sized_file(folder_, "high", 3 * 512, 22), "HIGH.TXT");

  // F: FAT16 with 32 KB clusters and a root of 2048 entries.
  huge = {folder_.file("huge.img"), 0};
  // -s 64 gives 32 KB clusters and -r 2048 a root of 2048 entries.
  must_run("mkfs.fat -C -F 16 -s 64 -r 2048 --invariant -n HUGE " + quote(huge.path) + " 204800");
  // 1100 entries from slot 1 on put LATE.TXT past the 1008 entries that one 63-sector read of the
  // root holds.
  fill_root(huge, 1, 1100);
  mcopy_in(huge, sized_file(folder_, "late", 40000, 23), "LATE.TXT");
  mmd(huge, "BIGDIR");
  // 1100 empty files fill BIGDIR's first 32 KB cluster.
  fill_directory(folder_, huge, "BIGDIR", 'B', 1100, "");  // INNER.TXT then lies in the second cluster
  mcopy_in(huge, sized_file(folder_, "inner", 70000, 24), "BIGDIR/INNER.TXT");
}

// Built on the first call and shared by every later test in the process.
const TraceDisks& TraceDisks::get() {
  static const TraceDisks disks;
  return disks;
}

Options TraceDisks::drive_options(const Options& extra) const {
  return platform::testing::with_options({{"drive", "A=" + floppy.path},
                                          {"drive", "C=" + host},
                                          {"drive", "D=" + hard.path},
                                          {"drive", "E=" + big.path},
                                          {"drive", "F=" + huge.path},
                                          {"current", "C:\\"}},
                                         extra);
}

// Opening with in|out keeps the rest of the file; offsets count from image.offset, where the
// volume begins.
void patch_image(const ImageSpec& image, uint64_t offset, const std::string& bytes) {
  std::fstream out(image.path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(image.offset + offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the first FAT only. FAT16 entries are 2-byte words; FAT12 packs 12 bits at byte cluster ×
// 3 / 2, the low 12 bits of that word for an even cluster and the high 12 for an odd one, e.g.
// cluster 3 is byte 4, word >> 4.
uint32_t fat_entry(const ImageSpec& image, uint32_t cluster) {
  const Geometry g = geometry_of(image);
  const uint64_t fat = uint64_t{g.reserved} * 512;
  if (g.fat16) return word_at(volume_part(image, fat + cluster * 2, 2), 0);
  const uint32_t pair = word_at(volume_part(image, fat + cluster * 3 / 2, 2), 0);
  return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

// Writes every FAT copy. For FAT12 it reads the shared word and keeps the neighbour's nibble: the
// high nibble for an even cluster, the low one for an odd cluster.
void set_fat_entry(const ImageSpec& image, uint32_t cluster, uint32_t value) {
  const Geometry g = geometry_of(image);
  for (uint32_t copy = 0; copy < g.fats; ++copy) {
    const uint64_t fat = (uint64_t{g.reserved} + copy * g.sectors_per_fat) * 512;
    if (g.fat16) {
      patch_image(image, fat + cluster * 2, std::string{static_cast<char>(value), static_cast<char>(value >> 8)});
      continue;
    }
    const uint64_t at = fat + cluster * 3 / 2;
    uint32_t pair = word_at(volume_part(image, at, 2), 0);
    pair = cluster % 2 == 0 ? (pair & 0xF000) | (value & 0xFFF) : (pair & 0x000F) | (value << 4);
    patch_image(image, at, std::string{static_cast<char>(pair), static_cast<char>(pair >> 8)});
  }
}

// Stops at a free or reserved value below 2, at the bad-cluster mark or above, or after 100000
// clusters so a loop ends; `end`, if given, gets the value that stopped it.
std::vector<uint32_t> fat_chain_of(const ImageSpec& image, uint32_t start, uint32_t* end) {
  const Geometry g = geometry_of(image);
  const uint32_t bad = g.fat16 ? 0xFFF7 : 0xFF7;
  std::vector<uint32_t> chain;
  uint32_t c = start;
  while (c >= 2 && c < bad && chain.size() < 100000) {
    chain.push_back(c);
    c = fat_entry(image, c);
  }
  if (end) *end = c;
  return chain;
}

// Expands each "<n>" or "<from-to>" in mshowfat's output, so "<5-7>" gives 5, 6, 7; std::stoul
// throws on text that is not a number.
std::vector<uint32_t> mshowfat_clusters(const ImageSpec& image, const std::string& file) {
  const std::string out = must_run("mshowfat -i " + image.mtools() + " " + quote(file));
  std::vector<uint32_t> clusters;
  for (size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
    const size_t close = out.find('>', at);
    const std::string range = out.substr(at + 1, close - at - 1);
    const size_t dash = range.find('-');
    const uint32_t from = std::stoul(range.substr(0, dash));
    const uint32_t to = dash == std::string::npos ? from : std::stoul(range.substr(dash + 1));
    for (uint32_t c = from; c <= to; ++c) clusters.push_back(c);
  }
  return clusters;
}

// Splits the first `count` lines, or fewer if there are fewer, into whitespace-separated words.
std::vector<std::string> entry_tokens(const std::vector<std::string>& lines, int count) {
  std::vector<std::string> tokens;
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    std::istringstream words(lines[static_cast<size_t>(i)]);
    std::string word;
    while (words >> word) tokens.push_back(word);
  }
  return tokens;
}

// Cluster c starts at sector (c − 2) × spc + data_start; with spc 4 and data_start 100, cluster 5
// gives "112-115". The last token is mark, or for spc > 1 mark, "-", mark without its first
// character, then "*".
std::vector<std::string> expected_tokens(const Geometry& g, const std::vector<uint32_t>& clusters, bool hex,
                                         const std::string& mark) {
  std::vector<std::string> tokens;
  const uint32_t spc = g.sectors_per_cluster;
  for (const uint32_t c : clusters) {
    const uint32_t s = (c - 2) * spc + g.data_start, e = s + spc - 1;
    std::string token = hex ? hex6(s) : std::to_string(s);
    if (spc > 1) token += "-" + (hex ? hex6(e) : std::to_string(e));
    tokens.push_back(token);
  }
  tokens.push_back(spc > 1 ? mark + "-" + mark.substr(1) + "*" : mark);
  return tokens;
}

// Entries are padded to fixed widths and joined eight per line for one-sector clusters, four per
// line for ranges; the end mark counts as one entry.
std::vector<std::string> expected_lines(const Geometry& g, const std::vector<uint32_t>& clusters, bool hex,
                                        const std::string& mark) {
  const uint32_t spc = g.sectors_per_cluster;
  std::vector<std::string> entries;
  for (const uint32_t c : clusters) {
    const uint32_t s = (c - 2) * spc + g.data_start, e = s + spc - 1;
    char text[40];
    if (hex) std::snprintf(text, sizeof text, spc > 1 ? "   %06X-%06X" : "   %06X", s, e);
    else std::snprintf(text, sizeof text, spc > 1 ? "%9u-%-7u" : "%9u", s, e);
    entries.push_back(text);
  }
  entries.push_back("     " + mark + (spc > 1 ? "-" + mark.substr(1) + "*   " : ""));
  std::vector<std::string> lines;
  const size_t per_line = spc == 1 ? 8 : 4;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i % per_line == 0) lines.emplace_back();
    lines.back() += entries[i];
  }
  return lines;
}

// entry_name must be in 11-byte entry form; the first matching root entry gets the low 16 bits of
// cluster at offset 26, and no match fails the test.
void set_start_cluster(const ImageSpec& image, const std::string& entry_name, uint32_t cluster) {
  const Geometry g = geometry_of(image);
  const uint64_t root = uint64_t{g.root_start} * 512;
  const std::string entries = volume_part(image, root, uint64_t{g.root_entries} * 32);
  for (size_t at = 0; at + 32 <= entries.size(); at += 32) {
    if (entries.compare(at, 11, entry_name) != 0) continue;
    patch_image(image, root + at + 26, std::string{static_cast<char>(cluster), static_cast<char>(cluster >> 8)});
    return;
  }
  ADD_FAILURE() << "no root entry " << entry_name << " in " << image.path;
}

// The copy lands next to the original, replacing any file of that name, and keeps its offset.
ImageSpec copy_image(const ImageSpec& image, const std::string& name) {
  const std::string target = std::filesystem::path(image.path).parent_path() / name;
  std::filesystem::copy_file(image.path, target, std::filesystem::copy_options::overwrite_existing);
  return {target, image.offset};
}

}  // namespace file_trace::testing

namespace file_trace::testing {


TraceMachine::TraceMachine(const std::string& script, const Options& extra)
    : ToolboxMachine(script, TraceDisks::get().drive_options(extra)) {
  disk::reset_vars();
  reset_vars();
  toolbox::start_frame(file_trace::frames::kFileTrace, &set_trace_start_values);
}

// The path's first character picks the drive, so it must begin with the drive letter.
bool load_and_walk(const std::string& path) {
  vars().trace_file_path = path;
  toolbox::vars().current_drive_letter = static_cast<unsigned char>(path[0]);
  return load_fat_and_walk();
}

}  // namespace file_trace::testing
