// A PNG file of 8-bit RGB rows, written with libpng directly: Qt's writer
// tries every filter on every row at the default compression, which took
// longer than drawing the whole map.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace soraz {

// `rows` holds `height` rows of `width` pixels, three bytes each (red, green,
// blue), `stride` bytes apart. nullopt when libpng fails.
std::optional<std::string> EncodePngRgb(const unsigned char* rows, int width, int height, std::size_t stride);

}  // namespace soraz
