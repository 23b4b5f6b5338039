#include "render/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <vector>

namespace soraz {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// The map is large plain areas and thin lines in a few dozen colours (the
// winter sample: 92, with the smoothed text). As a palette image without a
// filter, compressed as runs, its file takes a fifth of the time of RGB at
// level 3 and is half the size (measured on the winter sample: 0.4 ms and
// 15 KB, against 2.0 ms and 28 KB); a picture of more colours is written as
// RGB, also as runs (1.2 ms and 24 KB against 2.0 ms and 28 KB).
constexpr int kFilter = PNG_FILTER_NONE;
constexpr int kCompressionLevel = 1;
constexpr int kStrategy = Z_RLE;

// The pixels as indices into a palette of at most 256 colours; false when
// there are more.
struct Indexed {
  std::vector<png_color> palette;
  std::vector<unsigned char> pixels;
};

// `colour_at(y, x)` is the pixel as 0xRRGGBB.
template <typename ColourAt>
bool ToPalette(int width, int height, ColourAt colour_at, Indexed& out) {
  // Open addressing over twice the palette's room; a colour is 24 bits, so
  // kEmpty is never one.
  constexpr uint32_t kEmpty = 0xFFFFFFFF;
  constexpr std::size_t kSlots = 512;
  std::array<uint32_t, kSlots> colours;
  std::array<unsigned char, kSlots> index;
  colours.fill(kEmpty);
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  unsigned char* to = out.pixels.data();
  uint32_t last = kEmpty;
  unsigned char last_index = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour_at(y, x);
      if (c != last) {
        std::size_t slot = (c * 2654435761u) >> 23;  // 9 bits
        while (colours[slot] != kEmpty && colours[slot] != c) slot = (slot + 1) % kSlots;
        if (colours[slot] == kEmpty) {
          if (out.palette.size() == 256) return false;
          colours[slot] = c;
          index[slot] = static_cast<unsigned char>(out.palette.size());
          out.palette.push_back(
              {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
        }
        last = c;
        last_index = index[slot];
      }
      *to++ = last_index;
    }
  }
  return true;
}

// Kept apart from C++ objects with destructors: libpng reports errors by
// longjmp, which must not jump over them. `palette` is null for RGB rows.
bool Write(std::string* out, const unsigned char* rows, int width, int height, std::size_t stride,
           const std::vector<png_color>* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kStrategy);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::string> EncodePngRgb(const unsigned char* rows, int width, int height, std::size_t stride) {
  if (width <= 0 || height <= 0) return std::nullopt;
  std::string out;
  Indexed indexed;
  const bool few_colours = ToPalette(
      width, height,
      [&](int y, int x) {
        const unsigned char* p = rows + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      },
      indexed);
  const bool written =
      few_colours ? Write(&out, indexed.pixels.data(), width, height, static_cast<std::size_t>(width), &indexed.palette)
                  : Write(&out, rows, width, height, stride, nullptr);
  if (!written) return std::nullopt;
  return out;
}

std::optional<std::string> EncodePngXrgb(const uint32_t* pixels, int width, int height, std::size_t stride_pixels) {
  if (width <= 0 || height <= 0) return std::nullopt;
  auto at = [&](int y, int x) { return pixels[static_cast<std::size_t>(y) * stride_pixels + x] & 0xFFFFFF; };
  std::string out;
  Indexed indexed;
  if (ToPalette(width, height, at, indexed)) {
    if (!Write(&out, indexed.pixels.data(), width, height, static_cast<std::size_t>(width), &indexed.palette))
      return std::nullopt;
    return out;
  }
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  unsigned char* to = rgb.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = at(y, x);
      *to++ = static_cast<unsigned char>(c >> 16);
      *to++ = static_cast<unsigned char>(c >> 8);
      *to++ = static_cast<unsigned char>(c);
    }
  return EncodePngRgb(rgb.data(), width, height, static_cast<std::size_t>(width) * 3);
}

}  // namespace soraz
