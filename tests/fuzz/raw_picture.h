// Checks shared by the raw picture targets: the BMP a conversion wrote, as
// the image menu then loads it.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "image/raw_convert.h"
#include "satellite_picture.h"

namespace soraz {

// The progress a conversion reported: one call per output row, counting the
// source lines down from `first` to 0 in steps of `step`.
inline void CheckProgress(const std::vector<int>& lines, int first, int step) {
  FUZZ_CHECK(lines.size() == static_cast<std::size_t>(kBmpSide));
  for (std::size_t r = 0; r < lines.size(); ++r) FUZZ_CHECK(lines[r] == first - step * static_cast<int>(r));
}

// The converted BMP at `path`: 80118 bytes with the fixed header, loaded,
// drawn on and saved as any BMP, showing at (x, y) the grey of
// `value(x, y)` (entry v of the 16 greys is 16 v, entry 15 white).
inline void CheckConvertedPicture(const std::string& path, const std::function<int(int, int)>& value) {
  const std::string bmp = ReadScratchFile(path);
  FUZZ_CHECK(bmp.size() == kBmpFileBytes);
  FUZZ_CHECK(bmp.compare(0, kBmpHeaderBytes, BmpHeader()) == 0);
  const QImage shown = LoadDrawAndSave(path);
  FUZZ_CHECK(shown.width() == kBmpSide && shown.height() == kBmpSide);
  for (int y = 0; y < kBmpSide; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < kBmpSide; ++x) {
      const int v = value(x, y);
      const int grey = v == 15 ? 255 : 16 * v;
      FUZZ_CHECK((row[x] & 0xFFFFFF) == static_cast<QRgb>(grey * 0x010101));
    }
  }
}

}  // namespace soraz
