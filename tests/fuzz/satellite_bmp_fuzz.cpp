// A BMP file chosen in "画像読みこみ": loaded as the map's background (any
// bytes at all may be chosen), shown under the drawing, cut by the cloud
// cross-sections, and saved again by "画像の保存".
//
// What must hold: a file that is not a readable BMP is refused with a
// reason; a readable one is shown pixel for pixel, read by the
// cross-section within its bounds only, and saved byte for byte as it was
// loaded; the saved file loads again as the same picture.
#include <cstdint>

#include "fuzz_check.h"
#include "satellite_picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  soraz::StartToolkit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string chosen = ScratchPath("SAT.BMP");
  WriteScratchFile(chosen, AsText(data, size));
  const QImage shown = LoadDrawAndSave(chosen);
  if (shown.isNull()) return 0;
  FUZZ_CHECK(LoadDrawAndSave(ScratchPath("SAVED.BMP")) == shown);
  return 0;
}
