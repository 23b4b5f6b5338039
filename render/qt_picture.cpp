#include "render/qt_picture.h"

#include "paint/image_canvas.h"
#include "render/png_writer.h"

namespace soraz {

namespace {

static_assert(ImageCanvas::kWidth == kPictureWidth && ImageCanvas::kHeight == kPictureHeight);

class QtPicture : public Picture {
 public:
  Canvas& Surface() override { return image_; }

  std::optional<std::string> Png() override {
    const QImage rgb = image_.Composed().convertToFormat(QImage::Format_RGB888);
    return EncodePngRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()));
  }

 private:
  ImageCanvas image_;
};

}  // namespace

std::unique_ptr<Picture> MakeQtPicture() { return std::make_unique<QtPicture>(); }

}  // namespace soraz
