// Satellite pictures read from BMP files for the map's background.
//
// The file's bytes are kept beside the decoded image: the image is what the
// map area draws, the bytes are what saving the picture writes back, so a
// 4-bit grey picture of a raw conversion stays a 4-bit BMP of 80118 bytes and
// an 8-bit palette picture stays 8-bit, instead of every save turning into
// 24 bits per pixel.
#pragma once

#include <QImage>
#include <string>
#include <variant>

namespace soraz {

struct BmpPicture {
  std::string file_bytes;  // the file as it was read
  QImage image;            // decoded from file_bytes
};

// The picture in the bytes of a BMP file, or why there is none (plain
// Japanese, one sentence, for a message that names the file).
std::variant<BmpPicture, std::string> DecodeBmp(std::string bytes);

// ReadWholeFile, then DecodeBmp.
std::variant<BmpPicture, std::string> ReadBmpFile(const std::string& path);

}  // namespace soraz
