// Builds the code page 437 glyph tables of the screen from the console fonts of the
// distribution. Every glyph is placed by its Unicode value, read from the font's own
// Unicode table or from the code page's mapping file, never by position alone.
//
//   fontgen OUT.cpp CP437.sfm FONT8x16.psf  CP850.sfm CP850-8x8.psf  CP865-8x8.psf
//
// The 8 x 16 font must carry a Unicode table and hold every code page 437 character.
// No 8 x 8 font of the package is in code page 437 order: the code page 850 font
// gives every character that code page 850 has (placed through its mapping file);
// the rest comes from the code page 865 font, which matches code page 437 at every
// code outside 9Bh, 9Dh and AFh, all three of which code page 850 holds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct PsfFont {
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;
  std::vector<std::vector<uint32_t>> unicode;  // per glyph; empty without a table
};

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PsfFont load_psf1(const std::string& path) {
  const auto data = read_file(path);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) throw std::runtime_error(path + ": not a PSF1 font");
  const int mode = data[2];
  PsfFont font;
  font.height = data[3];
  const size_t count = (mode & 1) ? 512 : 256;
  size_t pos = 4;
  if (data.size() < pos + count * font.height) throw std::runtime_error(path + ": truncated");
  for (size_t i = 0; i < count; ++i, pos += font.height)
    font.glyphs.emplace_back(data.begin() + pos, data.begin() + pos + font.height);
  if (mode & 2) {
    font.unicode.resize(count);
    for (size_t i = 0; i < count && pos + 1 < data.size(); ++i) {
      while (pos + 1 < data.size()) {
        const uint32_t u = data[pos] | (data[pos + 1] << 8);
        pos += 2;
        if (u == 0xFFFF) break;
        if (u != 0xFFFE) font.unicode[i].push_back(u);
      }
    }
  }
  return font;
}

// A mapping file holds lines "0xNN U+XXXX [U+XXXX ...]"; the first value of a code is its character.
std::map<int, uint32_t> load_sfm(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<int, uint32_t> map;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("0x", 0) != 0) continue;
    std::istringstream fields(line);
    std::string code, uni;
    fields >> code >> uni;
    if (uni.rfind("U+", 0) != 0) continue;
    const int c = std::stoi(code, nullptr, 16);
    if (!map.count(c)) map[c] = std::stoul(uni.substr(2), nullptr, 16);
  }
  return map;
}

int glyph_for(const PsfFont& font, uint32_t u) {
  for (size_t i = 0; i < font.unicode.size(); ++i)
    for (uint32_t v : font.unicode[i])
      if (v == u) return static_cast<int>(i);
  return -1;
}

void write_table(std::ostream& out, const char* name, const std::vector<std::vector<uint8_t>>& glyphs, int height) {
  out << "extern const unsigned char " << name << "[256 * " << height << "] = {\n";
  for (int c = 0; c < 256; ++c) {
    out << "  ";
    for (int r = 0; r < height; ++r) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X,", glyphs[c][r]);
      out << buf;
    }
    out << "  // " << c << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: fontgen OUT.cpp CP437.sfm FONT8x16.psf CP850.sfm CP850-8x8.psf CP865-8x8.psf\n";
    return 2;
  }
  try {
    const auto cp437 = load_sfm(argv[2]);
    const auto big = load_psf1(argv[3]);
    const auto cp850 = load_sfm(argv[4]);
    const auto small850 = load_psf1(argv[5]);
    const auto small865 = load_psf1(argv[6]);
    if (big.height != 16 || big.unicode.empty()) throw std::runtime_error("the 8x16 font needs a Unicode table");
    if (small850.height != 8 || small865.height != 8) throw std::runtime_error("the 8x8 fonts must be 8 rows high");

    std::map<uint32_t, int> cp850_code;
    for (const auto& [code, u] : cp850) cp850_code.emplace(u, code);

    std::vector<std::vector<uint8_t>> glyphs16(256), glyphs8(256);
    int from850 = 0;
    for (int c = 0; c < 256; ++c) {
      const auto it = cp437.find(c);
      if (it == cp437.end()) throw std::runtime_error("code page 437 mapping lacks code " + std::to_string(c));
      if (it->second == 0) {  // NUL shows as a blank cell
        glyphs16[c].assign(16, 0);
        glyphs8[c].assign(8, 0);
        continue;
      }
      const int g = glyph_for(big, it->second);
      if (g < 0) throw std::runtime_error("8x16 font lacks U+" + std::to_string(it->second));
      glyphs16[c] = big.glyphs[g];
      const auto in850 = cp850_code.find(it->second);
      if (in850 != cp850_code.end()) {
        glyphs8[c] = small850.glyphs[in850->second];
        ++from850;
      } else {
        if (c == 0x9B || c == 0x9D || c == 0xAF) throw std::runtime_error("code page 865 differs from 437 here");
        glyphs8[c] = small865.glyphs[c];
      }
    }
    std::ofstream out(argv[1]);
    out << "// Generated by tools/fontgen from the distribution's console fonts. Do not edit.\n";
    out << "// 8 x 8: " << from850 << " glyphs placed through the code page 850 mapping, the rest from code page 865.\n";
    out << "namespace platform::fonts {\n";
    write_table(out, "kFont8x16", glyphs16, 16);
    write_table(out, "kFont8x8", glyphs8, 8);
    out << "}  // namespace platform::fonts\n";
    return out ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "fontgen: " << e.what() << "\n";
    return 1;
  }
}
