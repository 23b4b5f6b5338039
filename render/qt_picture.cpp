#include "render/qt_picture.h"

#include <QBuffer>
#include <QImageWriter>

#include "paint/image_canvas.h"

namespace soraz {

namespace {

static_assert(ImageCanvas::kWidth == kPictureWidth && ImageCanvas::kHeight == kPictureHeight);

class QtPicture : public Picture {
 public:
  Canvas& Surface() override { return image_; }

  std::optional<std::string> Png() override {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(kPngQuality);
    if (!writer.write(image_.Composed())) return std::nullopt;
    return png.toStdString();
  }

 private:
  // A PNG's quality is its compression: 85 asks zlib for level 1 instead
  // of the default 6. The map is a few colours on a plain ground; the file
  // comes out some 60 % larger (30 KB instead of 18 KB for a winter map)
  // and is written in well under half the time. The pixels are the same.
  static constexpr int kPngQuality = 85;

  ImageCanvas image_;
};

}  // namespace

std::unique_ptr<Picture> MakeQtPicture() { return std::make_unique<QtPicture>(); }

}  // namespace soraz
