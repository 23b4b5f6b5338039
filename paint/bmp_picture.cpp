#include "paint/bmp_picture.h"

#include <limits>

#include "store/file_io.h"

namespace soraz {

std::variant<BmpPicture, std::string> DecodeBmp(std::string bytes) {
  // The toolkit would also take a PNG or JPEG under this name; the menu
  // promises BMP files, and only a BMP can be saved back as one.
  if (bytes.compare(0, 2, "BM") != 0) return std::string("BMPファイルではありません。");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::string("BMPファイルが大きすぎます。");
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
    return std::string("BMPファイルが壊れているか、読めない形式です。");
  return BmpPicture{std::move(bytes), std::move(image)};
}

std::variant<BmpPicture, std::string> ReadBmpFile(const std::string& path) {
  auto read = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&read)) return e->message;
  return DecodeBmp(std::move(std::get<std::string>(read)));
}

}  // namespace soraz
