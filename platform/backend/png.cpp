#include "platform/backend/png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The picture as palette indices of the 16 screen colours, two pixels a byte (the first
// in the high nibble), row by row; empty when a pixel is none of them.
std::vector<png_byte> packed_indices(const Picture& picture) {
  const size_t stride = (static_cast<size_t>(picture.width) + 1) / 2;
  std::vector<png_byte> packed(stride * picture.height, 0);
  int last = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      if (palette_rgb(last) != c) {
        last = 0;
        while (last < 16 && palette_rgb(last) != c) ++last;
        if (last == 16) return {};
      }
      packed[y * stride + x / 2] |= static_cast<png_byte>(x % 2 ? last : last << 4);
    }
  return packed;
}

std::vector<png_byte> rgb_bytes(const Picture& picture) {
  std::vector<png_byte> bytes(picture.rgb.size() * 3);
  for (size_t i = 0; i < picture.rgb.size(); ++i) {
    bytes[i * 3] = static_cast<png_byte>(picture.rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(picture.rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(picture.rgb[i]);
  }
  return bytes;
}

}  // namespace

// A picture of the 16 screen colours (every screen) is written with 4-bit palette indices,
// anything else as RGB.
bool write_png(const std::string& path, const Picture& picture) {
  // The rows are ready before libpng may jump back here on an error.
  std::vector<png_byte> rows = packed_indices(picture);
  const bool indexed = !rows.empty();
  if (!indexed) rows = rgb_bytes(picture);
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  if (indexed) {
    png_set_IHDR(png, info, picture.width, picture.height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
      palette[i] = png_color{static_cast<png_byte>(palette_rgb(i) >> 16), static_cast<png_byte>(palette_rgb(i) >> 8),
                             static_cast<png_byte>(palette_rgb(i))};
    png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  const size_t stride = indexed ? (static_cast<size_t>(picture.width) + 1) / 2 : static_cast<size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) png_write_row(png, rows.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // What is still buffered may not fit either (a full disk).
  return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

bool read_png(const std::string& path, Picture& picture) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < picture.width; ++x)
      picture.rgb[static_cast<size_t>(y) * picture.width + x] =
          (uint32_t{row[x * 3]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool save_screenshot(const std::string& path) { return write_png(path, render_picture()); }

}  // namespace platform
