/*
 * Draws the map on an in-memory ImageCanvas and turns the result into a PNG or a PDF page. The
 * renderer draws through Surface first; Png encodes the composed image, while Pdf replays the
 * recorded primitives.
 */
#include "render/qt_picture.h"

#include "engine/recording_canvas.h"
#include "paint/chart_pdf.h"
#include "paint/image_canvas.h"
#include "render/png_writer.h"

namespace soraz {

namespace {

static_assert(ImageCanvas::kWidth == kPictureWidth && ImageCanvas::kHeight == kPictureHeight);

class QtPicture : public Picture {
 public:
  Canvas& Surface() override { return image_; }

  std::optional<std::string> Png() override {
    // RGB888 packs a pixel in three bytes, but Qt pads rows to four-byte boundaries: 635 pixels
    // take 1905 bytes and the row 1908. The encoder therefore gets bytesPerLine, not width times
    // three.
    const QImage rgb = image_.Composed().convertToFormat(QImage::Format_RGB888);
    return EncodePngRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()));
  }

  std::optional<std::string> Pdf(const ObservationStore& store, const std::string& title, std::string& why) override {
    // The page shows the map as drawn on the picture, primitive for primitive.
    std::string pdf = ChartPdf(store, title, false, [&](Canvas& map) { Replay(image_.Shown(), map); });
    // An empty string is how a failed page shows here.
    if (pdf.empty()) {
      why = "the toolkit's PDF writer failed";
      return std::nullopt;
    }
    return pdf;
  }

  bool SetBackgroundPicture(const BmpPixels& pixels) override {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) {
        const Colour c = pixels.At(x, y);
        image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
      }
    image_.SetBackgroundPicture(image);
    return true;
  }

 private:
  ImageCanvas image_;
};

}  // namespace

std::unique_ptr<Picture> MakeQtPicture() { return std::make_unique<QtPicture>(); }

}  // namespace soraz
