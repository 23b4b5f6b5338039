#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace soraz {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// The map is large plain areas and thin lines: without a filter and at a
// middle compression level the file is as small as with every filter tried
// at level 1, in less than half the time (measured on the winter sample:
// 3.2 ms and 27 KB, against 7.6 ms and 30 KB, and Qt's default 18.8 ms and
// 18 KB).
constexpr int kFilter = PNG_FILTER_NONE;
constexpr int kCompressionLevel = 3;

// Kept apart from C++ objects with destructors: libpng reports errors by
// longjmp, which must not jump over them.
bool Write(std::string* out, const unsigned char* rows, int width, int height, std::size_t stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
  png_set_compression_level(png, kCompressionLevel);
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
  if (!Write(&out, rows, width, height, stride)) return std::nullopt;
  return out;
}

}  // namespace soraz
