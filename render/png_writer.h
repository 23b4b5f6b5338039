// A PNG file of 8-bit RGB rows, written with libpng directly: Qt's writer
// tries every filter on every row at the default compression, which took
// longer than drawing the whole map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace soraz {

// `rows` holds `height` rows of `width` pixels, three bytes each (red, green,
// blue), `stride` bytes apart. nullopt when libpng fails.
std::optional<std::string> EncodePngRgb(const unsigned char* rows, int width, int height, std::size_t stride);

// The same of pixels as 32-bit words 0xXXRRGGBB (the high byte ignored), rows
// `stride_pixels` words apart: cairo's and Qt's RGB32 images as they are.
std::optional<std::string> EncodePngXrgb(const uint32_t* pixels, int width, int height, std::size_t stride_pixels);

}  // namespace soraz
