// The engine's canvas on images: a transparent drawing layer over an optional
// background picture (the satellite image) over the back colour. The map
// window shows the composed picture; the renderer saves it as PNG.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/recording_canvas.h"

namespace soraz {

class ImageCanvas : public Canvas {
 public:
  // The map picture area: 400 x 400 map pixels and the room to the right and
  // below that the 3-D view uses.
  static constexpr int kWidth = 635;
  static constexpr int kHeight = 425;

  ImageCanvas(int width = kWidth, int height = kHeight);
  ~ImageCanvas() override;
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;

  int Width() const { return drawing_.width(); }
  int Height() const { return drawing_.height(); }

  // Background picture, drawn at its natural size from the top left corner.
  // `file_bytes` is the BMP file it was read from, kept to be saved back
  // unchanged; empty for a picture that came from no file.
  void SetBackgroundPicture(const QImage& image, std::string file_bytes = {});
  void RemoveBackgroundPicture();
  bool HasBackgroundPicture() const { return !background_.isNull(); }
  const QImage& BackgroundPicture() const { return background_; }
  const std::string& BackgroundPictureFile() const { return background_file_; }

  Colour BackgroundPixel(int x, int y) const override;

  // Back colour, background picture and drawing, as the window shows them.
  QImage Composed() const;
  const QImage& DrawingLayer() const;
  // The primitives drawn since the drawing was last erased, in order: the
  // same drawing for SVG, PDF and the printer (Replay).
  const std::vector<Primitive>& Shown() const { return shown_; }

  // Called after every change, so a window can repaint.
  std::function<void()> changed;

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawCircle(double cx, double cy, double radius, Colour colour) override;
  void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
               Colour colour) override;
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawText(double x, double y, const std::string& utf8) override;
  void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) override;
  void EraseDrawing() override;

 private:
  void Changed() {
    if (changed) changed();
  }
  // The painter of the drawing layer, begun by the first primitive after a
  // pause: beginning a painter costs more than drawing a short line, and a
  // map is thousands of them. Every primitive sets the pen and brush it uses.
  QPainter& Painter();
  // Before the drawing layer is read or filled: a painter that is still
  // active would keep writing into a copy that shares its pixels.
  void EndPainting() const;
  void Keep(Primitive p) { PrimitiveRecorder(shown_).Record(*this, std::move(p)); }
  QFont SizedFont() const;

  QImage drawing_;
  mutable std::unique_ptr<QPainter> painter_;
  QImage background_;
  std::string background_file_;
  QFont font_;
  std::vector<Primitive> shown_;
};

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

// The fixed-pitch Japanese font of lists, columns and labels.
QFont FixedJapaneseFont(int pixel_size = 12);

// A pen of the canvas's stroke; the one-pixel solid stroke is the cosmetic
// pen the picture area always drew with.
QPen PenOf(Colour colour, const Stroke& stroke);

// Qt's alignment flags of a text box: centred vertically.
int AlignmentOf(TextAlign align);

}  // namespace soraz
