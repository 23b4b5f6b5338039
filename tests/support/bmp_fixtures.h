// Small BMP files made byte by byte, for the picture tests: the toolkit's
// writer makes only the kinds it chooses.
#pragma once

#include <cstdint>
#include <string>

namespace soraz {

// A BMP of `width` x `height` (rows bottom-up) with 8 bits per pixel and
// palette entry k of colour (red k, green 255 - k, blue 7k mod 256);
// `pixels` are the bytes after the palette as they stand (rows padded to 4
// bytes when uncompressed), `compression` 0 for none, 1 for run lengths.
inline std::string EightBitBmp(int width, int height, uint32_t compression, const std::string& pixels) {
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::string out = "BM";
  put(out, offset + static_cast<uint32_t>(pixels.size()), 4);
  put(out, 0, 4);
  put(out, offset, 4);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) put(out, v, 4);
  put(out, 1, 2);
  put(out, 8, 2);
  put(out, compression, 4);
  for (int i = 0; i < 5; ++i) put(out, 0, 4);
  for (uint32_t k = 0; k < 256; ++k) put(out, (7 * k % 256) | (255 - k) << 8 | k << 16, 4);
  return out + pixels;
}

// An uncompressed one whose pixel (x, y) is palette entry (x + 3 y) mod 256.
inline std::string EightBitBmp(int width, int height) {
  const int row = (width + 3) / 4 * 4;
  std::string pixels;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < row; ++x) pixels.push_back(static_cast<char>(x < width ? (x + 3 * y) % 256 : 0));
  return EightBitBmp(width, height, 0, pixels);
}

}  // namespace soraz
