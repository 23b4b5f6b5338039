// A satellite picture for the map's background read without the toolkit, as
// the desktop's picture command reads it: a BMP as it stands, a beta plane
// set or a weather-sensor file converted to the BMP the desktop would save.
// For the renderer and the browser edition, which write no BMP beside it.
#pragma once

#include <string>
#include <variant>

#include "image/bmp_pixels.h"
#include "image/raw_convert.h"

namespace soraz {

struct SatellitePicture {
  std::string bmp;  // the BMP file: as read, or as the conversion makes it
  BmpPixels pixels;
};

// What a file is taken for, by its name: ".BMP" a BMP; ".B1" the first
// plane of a beta set whose ".R1", ".G1" and ".E1" lie beside it (their
// names' letter case does not matter); any other a weather-sensor file.
enum class PictureFileKind { Bitmap, BetaPlanes, WeatherSensor };
PictureFileKind PictureFileKindOf(const std::string& path);

// Reads and converts the picture; the error names the file that failed.
std::variant<SatellitePicture, ConversionError> ReadSatellitePicture(const std::string& path);

}  // namespace soraz
