#include "paint/bmp_picture.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "store/file_io.h"

namespace soraz {

namespace {

uint32_t Little(std::string_view b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Where the pixels of an uncompressed BMP end, by its headers: the pixel
// offset and rows padded to 4 bytes. 0 when the headers do not tell (cut
// inside them, or compressed pixels, whose length only decoding finds).
// Counted in doubles: a header may claim sizes whose product overflows.
double UncompressedEnd(std::string_view b) {
  if (b.size() < 18) return 0;
  const uint32_t info_size = Little(b, 14, 4);
  uint64_t width, height, bits;
  if (info_size == 12 && b.size() >= 26) {  // the old OS/2 header: 16-bit sizes, never compressed
    width = Little(b, 18, 2);
    height = Little(b, 20, 2);
    bits = Little(b, 24, 2);
  } else if (info_size >= 40 && b.size() >= 34) {
    const uint32_t compression = Little(b, 30, 4);
    if (compression != 0 && compression != 3) return 0;  // none, or bit fields
    width = static_cast<uint32_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Little(b, 18, 4)))));
    height = static_cast<uint32_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Little(b, 22, 4)))));
    bits = Little(b, 28, 2);
  } else {
    return 0;
  }
  return Little(b, 10, 4) + static_cast<double>((width * bits + 31) / 32 * 4) * static_cast<double>(height);
}

}  // namespace

std::variant<BmpPicture, std::string> DecodeBmp(std::string bytes) {
  // The toolkit would also take a PNG or JPEG under this name; the menu
  // promises BMP files, and only a BMP can be saved back as one.
  if (bytes.compare(0, 2, "BM") != 0) return std::string("BMPファイルではありません。");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::string("BMPファイルが大きすぎます。");
  // The toolkit shows a file cut short with whatever its memory held where
  // the missing rows should be.
  if (bytes.size() < UncompressedEnd(bytes)) return std::string("BMPファイルが途中で終わっています。");

  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  // The reader decodes into an image of the right size and format that it
  // is given, and leaves alone the pixels that compressed data skips; given
  // none, it leaves them as its fresh memory was. Given a cleared one, they
  // are palette entry 0 or black, the same each time the file is read.
  // (The allocation keeps to the reader's limit of memory for one picture.)
  const std::string broken = "BMPファイルが壊れているか、読めない形式です。";
  QImage image;
  if (!QImageIOHandler::allocateImage(reader.size(), reader.imageFormat(), &image)) return broken;
  std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
  if (!reader.read(&image) || image.isNull()) return broken;
  return BmpPicture{std::move(bytes), std::move(image)};
}

std::variant<BmpPicture, std::string> ReadBmpFile(const std::string& path) {
  auto read = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&read)) return e->message;
  return DecodeBmp(std::move(std::get<std::string>(read)));
}

}  // namespace soraz
