// Builds the code page 437 glyph tables of the screen, and the Unicode character of each
// code, from the console fonts of the distribution.
//
//   fontgen OUT.cpp CP437.sfm FONT8x16.psf CP865-8x8.psf CP850-8x8.psf
//
// The character of each code is the first one the mapping file gives it, except at the
// three codes where the file puts another character of the same look first. The 8 x 16
// font carries its own Unicode table: every glyph is looked up there by its character.
// No 8 x 8 font of the package is in code page 437 order, and the 8 x 8 fonts carry no
// table, so their glyphs are taken by the font's own code page: the code page 865 font
// matches code page 437 at every code but 9Bh, 9Dh and AFh, and those three characters
// come from where code page 850 holds them. (The package's code page 850 mapping file
// does not fit its 8 x 8 font; it is not used.)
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

using Glyph = std::vector<uint8_t>;

struct PsfFont {
  int height = 0;
  std::vector<Glyph> glyphs;
  std::vector<std::vector<uint32_t>> unicode;  // per glyph; empty without a table
};

// The mapping file's first choice that code page 437 does not name: ▶ ◀ β for ► ◄ ß.
const std::map<int, uint32_t> kCharacterFixes = {{0x10, 0x25BA}, {0x11, 0x25C4}, {0xE1, 0x00DF}};

// Where the code page 850 font holds the characters that code page 865 has elsewhere.
const std::map<int, int> kFromCodePage850 = {{0x9B, 0xBD} /* ¢ */, {0x9D, 0xBE} /* ¥ */, {0xAF, 0xAF} /* » */};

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

std::string hex(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", value);
  return buf;
}

std::vector<uint32_t> characters(const std::map<int, uint32_t>& mapping) {
  std::vector<uint32_t> out(256);
  for (int c = 0; c < 256; ++c) {
    const auto it = mapping.find(c);
    if (it == mapping.end()) throw std::runtime_error("code page 437 mapping lacks code " + std::to_string(c));
    const auto fix = kCharacterFixes.find(c);
    out[c] = fix != kCharacterFixes.end() ? fix->second : it->second;
  }
  return out;
}

std::vector<Glyph> glyphs_8x16(const PsfFont& font, const std::vector<uint32_t>& chars) {
  if (font.height != 16 || font.unicode.empty()) throw std::runtime_error("the 8x16 font needs a Unicode table");
  std::vector<Glyph> out(256, Glyph(16, 0));
  for (int c = 1; c < 256; ++c) {  // NUL shows as a blank cell
    const int g = glyph_for(font, chars[c]);
    if (g < 0) throw std::runtime_error("the 8x16 font lacks U+" + hex(chars[c]));
    out[c] = font.glyphs[g];
  }
  return out;
}

std::vector<Glyph> glyphs_8x8(const PsfFont& cp865, const PsfFont& cp850) {
  if (cp865.height != 8 || cp850.height != 8) throw std::runtime_error("the 8x8 fonts must be 8 rows high");
  std::vector<Glyph> out(256);
  for (int c = 0; c < 256; ++c) {
    const auto other = kFromCodePage850.find(c);
    out[c] = other != kFromCodePage850.end() ? cp850.glyphs[other->second] : cp865.glyphs[c];
  }
  out[0].assign(8, 0);
  return out;
}

void write_glyphs(std::ostream& out, const char* name, const std::vector<Glyph>& glyphs, int height) {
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

void write_characters(std::ostream& out, const std::vector<uint32_t>& chars) {
  out << "extern const char16_t kCharacters[256] = {\n";
  for (int c = 0; c < 256; c += 8) {
    out << " ";
    for (int i = c; i < c + 8; ++i) out << " 0x" << hex(chars[i]) << ",";
    out << "  // " << c << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: fontgen OUT.cpp CP437.sfm FONT8x16.psf CP865-8x8.psf CP850-8x8.psf\n";
    return 2;
  }
  try {
    const auto chars = characters(load_sfm(argv[2]));
    const auto big = glyphs_8x16(load_psf1(argv[3]), chars);
    const auto small = glyphs_8x8(load_psf1(argv[4]), load_psf1(argv[5]));
    std::ofstream out(argv[1]);
    out << "// Generated by tools/fontgen from the distribution's console fonts. Do not edit.\n";
    out << "namespace platform::fonts {\n";
    write_characters(out, chars);
    write_glyphs(out, "kFont8x16", big, 16);
    write_glyphs(out, "kFont8x8", small, 8);
    out << "}  // namespace platform::fonts\n";
    return out ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "fontgen: " << e.what() << "\n";
    return 1;
  }
}
