/*
 * Loads a picture into memory as both BMP bytes and decoded pixels, writing nothing to disk. The
 * file name alone picks the route: a BMP is read directly, while the other kinds are read and
 * passed to the converters. All routes meet in one string that goes through the same BMP decoder,
 * so converted pictures are checked like files. The first error ends the work.
 */
#include "image/satellite_picture.h"

#include <array>
#include <cctype>

#include "image/image_files.h"
#include "store/file_io.h"

namespace soraz {

namespace {

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  // The casts matter for names with non-ASCII bytes, because tolower is undefined for negative
  // values other than EOF.
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

std::variant<std::string, ConversionError> Read(const std::string& path) {
  auto read = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&read)) return ConversionError{path, e->message, false};
  return std::move(std::get<std::string>(read));
}

}  // namespace

PictureFileKind PictureFileKindOf(const std::string& path) {
  if (EndsWithNoCase(path, ".BMP")) return PictureFileKind::Bitmap;
  if (EndsWithNoCase(path, ".B1")) return PictureFileKind::BetaPlanes;
  return PictureFileKind::WeatherSensor;
}

std::variant<SatellitePicture, ConversionError> ReadSatellitePicture(const std::string& path) {
  std::variant<std::string, ConversionError> bmp;
  switch (PictureFileKindOf(path)) {
    case PictureFileKind::Bitmap:
      bmp = Read(path);
      break;
    case PictureFileKind::BetaPlanes: {
      std::array<std::string, 4> names = *BetaPlaneNames(path);  // ".B1" has two characters to replace
      std::array<std::string, 4> planes;
      for (std::size_t i = 0; i < names.size(); ++i) {
        // The name found on disk replaces the formed one, so a later read or length error names
        // the actual file.
        names[i] = ExistingNameIgnoringCase(names[i]);
        auto read = Read(names[i]);
        if (auto* e = std::get_if<ConversionError>(&read)) return *e;
        planes[i] = std::move(std::get<std::string>(read));
      }
      bmp = BetaSetBmp(names, {planes[0], planes[1], planes[2], planes[3]});
      break;
    }
    case PictureFileKind::WeatherSensor: {
      auto read = Read(path);
      if (auto* e = std::get_if<ConversionError>(&read)) return *e;
      bmp = WeatherSensorBmp(path, std::get<std::string>(read));
      break;
    }
  }
  if (auto* e = std::get_if<ConversionError>(&bmp)) return *e;
  auto decoded = DecodeBmpPixels(std::get<std::string>(bmp));
  // The decoder knows no file name, so its message is paired here with the chosen path.
  if (auto* problem = std::get_if<std::string>(&decoded)) return ConversionError{path, *problem, false};
  // The bytes can be moved out only now, after decoding; the pixels are a separate copy and do not
  // point into them.
  return SatellitePicture{std::move(std::get<std::string>(bmp)), std::move(std::get<BmpPixels>(decoded))};
}

}  // namespace soraz
