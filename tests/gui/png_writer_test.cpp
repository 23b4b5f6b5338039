// The renderer's own PNG writer, read back by Qt's reader: every pixel as
// it was, whatever the row padding.
#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "engine/map_geometry.h"
#include "paint/image_canvas.h"
#include "store/observation_store.h"

namespace soraz {
namespace {

std::optional<std::string> Encode(const QImage& rgb) {
  return EncodePngRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()));
}

TEST(PngWriter, ReadsBackPixelForPixel) {
  // Noise in every channel, and a width whose rows are padded.
  QImage noise(37, 23, QImage::Format_RGB888);
  std::mt19937 random(3);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(random() & 255, random() & 255, random() & 255));
  ImageCanvas map;
  ObservationStore store;
  ClearMap(map);
  DrawMap(store, map);
  map.Text(100, 100, "高");
  ASSERT_EQ(QColor(map.Composed().pixel(267, 197)), QColor(0, 0, 255));  // the outline is there
  for (const QImage& picture : {noise, map.Composed().convertToFormat(QImage::Format_RGB888)}) {
    auto png = Encode(picture);
    ASSERT_TRUE(png.has_value());
    QImage read = QImage::fromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()), "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), picture);
    // The same picture as 32-bit words, as cairo and Qt keep RGB32 images,
    // with a padded row and a high byte that is not 0xFF.
    QImage words(picture.width() + 3, picture.height(), QImage::Format_RGB32);
    words.fill(qRgb(1, 2, 3));
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        reinterpret_cast<uint32_t*>(words.scanLine(y))[x] = picture.pixel(x, y) & 0x00FFFFFF;
    auto from_words = EncodePngXrgb(reinterpret_cast<const uint32_t*>(words.constBits()), picture.width(),
                                    picture.height(), static_cast<std::size_t>(words.bytesPerLine()) / 4);
    ASSERT_TRUE(from_words.has_value());
    QImage read_words = QImage::fromData(reinterpret_cast<const uchar*>(from_words->data()),
                                         static_cast<int>(from_words->size()), "PNG");
    EXPECT_EQ(read_words.convertToFormat(QImage::Format_RGB888), picture);
  }
  EXPECT_EQ(EncodePngXrgb(nullptr, 10, 0, 10), std::nullopt);
  EXPECT_EQ(EncodePngRgb(nullptr, 0, 10, 0), std::nullopt);
}

}  // namespace
}  // namespace soraz
