// The pixels of a BMP file without the toolkit, for the renderer and the
// browser edition: the satellite picture under the map, and the brightness
// the cloud cross-section samples from it.
//
// The kinds the satellite pictures come in are read: uncompressed rows of 1,
// 4, 8, 16 (5-5-5), 24 or 32 bits per pixel, bottom-up, with the information
// header of Windows (40, 108 or 124 bytes) or of OS/2 (12 bytes).
// Anything else is refused with a message rather than shown wrongly.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/observation_store.h"

namespace soraz {

struct BmpPixels {
  int width = 0;
  int height = 0;
  // Row by row from the top, 0x00BBGGRR.
  std::vector<Colour> pixels;

  // The pixel at (x, y), which must lie inside.
  Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of the file's bytes, or why there are none (plain Japanese,
// one sentence, for a message that names the file).
std::variant<BmpPixels, std::string> DecodeBmpPixels(std::string_view bytes);

}  // namespace soraz
