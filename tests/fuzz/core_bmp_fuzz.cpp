// A picked BMP read by the core, as the renderer and the browser edition read
// it for the picture under the map and the cloud cross-section.
//
// What must hold: a file the core reads is one the desktop's toolkit reads,
// pixel for pixel the same; every pixel lies in the picture it names.
#include <cstdint>

#include "fuzz_check.h"
#include "image/bmp_pixels.h"
#include "paint/bmp_picture.h"
#include "satellite_picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  soraz::StartToolkit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string_view bytes = AsText(data, size);
  auto core = DecodeBmpPixels(bytes);
  if (auto* problem = std::get_if<std::string>(&core)) {
    FUZZ_CHECK(!problem->empty());
    return 0;
  }
  const BmpPixels& pixels = std::get<BmpPixels>(core);
  FUZZ_CHECK(pixels.width > 0 && pixels.height > 0);
  FUZZ_CHECK(pixels.pixels.size() == static_cast<std::size_t>(pixels.width) * pixels.height);
  auto toolkit = DecodeBmp(std::string(bytes));
  FUZZ_CHECK(std::holds_alternative<BmpPicture>(toolkit));
  const QImage& image = std::get<BmpPicture>(toolkit).image;
  FUZZ_CHECK(image.width() == pixels.width && image.height() == pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const QRgb q = image.pixel(x, y);
      FUZZ_CHECK(pixels.At(x, y) == Rgb(qRed(q), qGreen(q), qBlue(q)));
    }
  return 0;
}
