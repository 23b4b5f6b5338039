#include "image/bmp_pixels.h"

#include <cstdint>

namespace soraz {

namespace {

uint32_t Little(std::string_view b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// The satellite pictures are 400 pixels square; this allows any screen's.
constexpr int64_t kMostPixels = int64_t{1} << 26;

const char* const kNotBmp = "BMPファイルではありません。";
const char* const kCutShort = "BMPファイルが途中で終わっています。";
const char* const kBroken = "BMPファイルが壊れているか、読めない形式です。";

}  // namespace

std::variant<BmpPixels, std::string> DecodeBmpPixels(std::string_view b) {
  if (b.size() < 2 || b.substr(0, 2) != "BM") return std::string(kNotBmp);
  if (b.size() < 26) return std::string(kCutShort);
  const uint32_t offset = Little(b, 10, 4);
  const uint32_t info = Little(b, 14, 4);
  int64_t width, height;
  uint32_t bits, planes, compression = 0, colours_used = 0;
  std::size_t palette_at, palette_entry;
  if (info == 12) {
    width = Little(b, 18, 2);
    height = Little(b, 20, 2);
    planes = Little(b, 22, 2);
    bits = Little(b, 24, 2);
    palette_at = 14 + 12;
    palette_entry = 3;
  } else if (info == 40 || info == 108 || info == 124) {  // Windows 3, 4 and 5
    if (b.size() < 54) return std::string(kCutShort);
    width = static_cast<int32_t>(Little(b, 18, 4));
    height = static_cast<int32_t>(Little(b, 22, 4));
    planes = Little(b, 26, 2);
    bits = Little(b, 28, 2);
    compression = Little(b, 30, 4);
    colours_used = Little(b, 46, 4);
    palette_at = 14 + static_cast<std::size_t>(info);
    palette_entry = 4;
  } else {
    return std::string(kBroken);
  }
  // Rows from the top (a negative height) the desktop's toolkit does not
  // read either.
  // A BMP has one plane; the toolkit reads no other number.
  if (planes != 1) return std::string(kBroken);
  if (width <= 0 || height <= 0 || width * height > kMostPixels) return std::string(kBroken);
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return std::string(kBroken);

  std::vector<Colour> palette;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    // More colours than the pixels can name is a broken header to the
    // toolkit too.
    if (colours_used > most) return std::string(kBroken);
    const uint32_t count = colours_used == 0 ? most : colours_used;
    if (palette_at + static_cast<std::size_t>(count) * palette_entry > b.size()) return std::string(kCutShort);
    for (uint32_t k = 0; k < count; ++k) {
      const std::size_t at = palette_at + k * palette_entry;
      palette.push_back(
          Rgb(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at])));
    }
  }
  // Pixels that begin inside the headers or the palette are a broken file,
  // however a reader might take them.
  if (offset < palette_at + palette.size() * palette_entry) return std::string(kBroken);
  const std::size_t row_bytes = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  if (static_cast<double>(offset) + static_cast<double>(row_bytes) * static_cast<double>(height) >
      static_cast<double>(b.size()))
    return std::string(kCutShort);

  BmpPixels out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width * height));
  for (int64_t row = 0; row < height; ++row) {
    const std::size_t base = offset + static_cast<std::size_t>(height - 1 - row) * row_bytes;
    for (int64_t x = 0; x < width; ++x) {
      Colour c;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const uint8_t byte = static_cast<uint8_t>(b[base + bit / 8]);
        const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index beyond the palette shows as black, as the toolkit shows it.
        c = index < palette.size() ? palette[index] : Rgb(0, 0, 0);
      } else if (bits == 16) {
        const uint32_t v = Little(b, base + static_cast<std::size_t>(x) * 2, 2);
        // Five bits to eight as the toolkit widens them: times eight.
        auto widen = [](uint32_t five) { return static_cast<uint8_t>(five << 3); };
        c = Rgb(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
      } else {
        const std::size_t at = base + static_cast<std::size_t>(x) * (bits / 8);
        c = Rgb(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at]));
      }
      out.pixels[static_cast<std::size_t>(row * width + x)] = c;
    }
  }
  return out;
}

}  // namespace soraz
