// How closely two pictures of the same map agree when anti-aliasing is all
// that may differ: both blurred by one pixel (the mean of each pixel's 3 x 3
// neighbourhood, clipped at the edges), then the share of pixels whose
// channels all lie within `levels` of each other.
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace soraz {

// After the one-pixel blur, at least this share of pixels within
// kPictureLevels per channel: what is left to differ is the smoothing of the
// text and the rims of the few shapes cairo outlines itself (the samples
// agree by 99.57 % to 99.87 %).
inline constexpr double kPictureAgreement = 0.995;
inline constexpr int kPictureLevels = 16;

inline std::vector<int> BlurredChannels(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  std::vector<int> out(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            sum += image.constScanLine(yy)[xx * 3 + c];
            ++n;
          }
        out[(static_cast<std::size_t>(y) * w + x) * 3 + c] = sum / n;
      }
  return out;
}

// The share of agreeing pixels, 0 for pictures of different sizes.
inline double ShareWithin(const QImage& a, const QImage& b, int levels) {
  if (a.size() != b.size() || a.isNull()) return 0;
  const std::vector<int> pa = BlurredChannels(a), pb = BlurredChannels(b);
  const std::size_t pixels = pa.size() / 3;
  std::size_t agree = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    bool close = true;
    for (int c = 0; c < 3; ++c) close = close && std::abs(pa[i * 3 + c] - pb[i * 3 + c]) <= levels;
    if (close) ++agree;
  }
  return static_cast<double>(agree) / static_cast<double>(pixels);
}

}  // namespace soraz
