#include "render/cairo_picture.h"

#include <cairo.h>

#include <cstdint>

#include "engine/recording_canvas.h"
#include "render/cairo_canvas.h"
#include "render/png_writer.h"

namespace soraz {

namespace {

// Keeps what the engine draws; each output draws it in its own medium, so a
// run that asks for no PNG rasterises nothing.
class CairoPicture : public Picture {
 public:
  Canvas& Surface() override { return kept_; }

  std::optional<std::string> Png() override {
    return CairoPng(kept_.primitives, kept_.BackColour(), background_ ? &*background_ : nullptr);
  }

  // The page shows the map without it, as the window's page does.
  bool SetBackgroundPicture(const BmpPixels& pixels) override {
    background_ = pixels;
    kept_.background = [this](int x, int y) -> std::optional<Colour> {
      if (x < 0 || y < 0 || x >= background_->width || y >= background_->height) return std::nullopt;
      return background_->At(x, y);
    };
    return true;
  }

  std::optional<std::string> Pdf(const ObservationStore& store, const std::string& title, std::string& why) override {
    return ChartPagePdf(
        store, title, [&](Canvas& map) { Replay(kept_.primitives, map); }, why);
  }

 private:
  RecordingCanvas kept_;
  std::optional<BmpPixels> background_;
};

}  // namespace

std::optional<std::string> CairoPng(const std::vector<Primitive>& primitives, Colour back,
                                    const BmpPixels* background) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  CairoCanvas canvas(cr, CairoCanvas::Mode::Pixels, kPictureWidth, kPictureHeight);
  canvas.SetBackground(background);
  canvas.SetBackColour(back);
  Replay(primitives, canvas);
  canvas.Flush();
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::optional<std::string> png;
  if (drawn) {
    // Cairo keeps a pixel as one native-endian 32-bit word 0xXXRRGGBB.
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) / sizeof(uint32_t);
    png = EncodePngXrgb(pixels, kPictureWidth, kPictureHeight, stride);
  }
  cairo_surface_destroy(surface);
  return png;
}

std::unique_ptr<Picture> MakeCairoPicture() { return std::make_unique<CairoPicture>(); }

}  // namespace soraz
