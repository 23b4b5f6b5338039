// Reading satellite pictures from BMP files: what the reader leaves of a
// picture is the same every time, and a picture it cannot show whole is
// refused.
#include "paint/bmp_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bmp_fixtures.h"

namespace soraz {
namespace {

constexpr uint32_t kRle8 = 1;

TEST(BmpPicture, PixelsACompressedFileSkipsArePaletteEntryZeroEveryTime) {
  // Bottom row: a run of 3 pixels of entry 9, then the row ends early; the
  // picture ends before the top row.
  const std::string file = EightBitBmp(8, 2, kRle8, std::string("\x03\x09\x00\x00\x00\x01", 6));
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto read = DecodeBmp(file);
    ASSERT_TRUE(std::holds_alternative<BmpPicture>(read));
    const QImage& image = std::get<BmpPicture>(read).image;
    ASSERT_EQ(image.size(), QSize(8, 2));
    EXPECT_EQ(image.pixel(0, 1), qRgb(9, 246, 63));
    EXPECT_EQ(image.pixel(2, 1), qRgb(9, 246, 63));
    for (auto [x, y] : {std::pair{3, 1}, {7, 1}, {0, 0}, {7, 0}}) EXPECT_EQ(image.pixel(x, y), qRgb(0, 255, 0));
  }
}

TEST(BmpPicture, AFileCutBeforeItsLastRowIsRefused) {
  const std::string whole = EightBitBmp(5, 3, 0, std::string(3 * 8, '\x01'));
  struct Case {
    std::size_t size;
    const char* problem;  // empty: read
  } cases[] = {
      {whole.size(), ""},
      {whole.size() - 1, "BMPファイルが途中で終わっています。"},
      {whole.size() - 8, "BMPファイルが途中で終わっています。"},
      {20, "BMPファイルが壊れているか、読めない形式です。"},
      {1, "BMPファイルではありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto read = DecodeBmp(whole.substr(0, c.size));
    if (*c.problem == '\0') {
      ASSERT_TRUE(std::holds_alternative<BmpPicture>(read));
      EXPECT_EQ(std::get<BmpPicture>(read).file_bytes, whole);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read));
      EXPECT_EQ(std::get<std::string>(read), c.problem);
    }
  }
}

}  // namespace
}  // namespace soraz
