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
#include <vector>

#include "engine/canvas.h"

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

  // The drawing made again at `scale` times its size, sharp, onto `painter`
  // (which the caller has not scaled): every line, circle and text since the
  // last erase, in engine coordinates. The screen's larger view sizes use
  // this; files and exports keep the 635 x 425 layer.
  void PaintDrawing(QPainter& painter, double scale) const;

  // Called after every change, so a window can repaint.
  std::function<void()> changed;

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawCircle(double cx, double cy, double radius, Colour colour) override;
  void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
               Colour colour) override;
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawText(double x, double y, const std::string& utf8) override;
  void EraseDrawing() override;

 private:
  struct Op {
    enum class Kind { Line, Circle, Arc, Box, Text } kind;
    double a, b, c, d, e;
    bool radius_at_start, radius_at_end;
    Colour colour;
    std::string text;
  };
  // Paints one drawing step; `width` is the pen's in the painter's units
  // (0: one device pixel).
  void Paint(QPainter& painter, const Op& op, double width) const;
  void Record(Op op);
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

  QImage drawing_;
  mutable std::unique_ptr<QPainter> painter_;
  std::vector<Op> ops_;  // since the last erase
  QImage background_;
  std::string background_file_;
  QFont font_;
};

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

// The fixed-pitch Japanese font of lists, columns and labels.
QFont FixedJapaneseFont(int pixel_size = 12);

}  // namespace soraz
