// The engine's canvas on a cairo context, for soraz-render's PNG and PDF
// without the toolkit. Two ways of drawing the same primitives:
//
//   Pixels  the window's picture area: coordinates to the nearest whole
//           pixel (halves to even), one-pixel lines that include both end
//           pixels, shapes without anti-aliasing, text anti-aliased: the
//           picture the window shows, pixel for pixel but for the text's
//           smoothing.
//   Vector  the printed page: coordinates as they are, lines of the
//           stroke's width with flat ends, boxes exactly between their
//           corners, text as glyphs of the embedded font, so a PDF reader
//           finds the words.
//
// The text font is IPA Gothic, the fixed-pitch Japanese font of the window's
// labels, read from its file through FreeType.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "engine/canvas.h"
#include "image/bmp_pixels.h"
#include "render/label_font.h"

namespace soraz {

// The font of the labels (LabelFontFile) as a cairo font face; nullptr when
// it cannot be read. Loaded once.
cairo_font_face_t* LabelFontFace();

class CairoCanvas : public Canvas {
 public:
  enum class Mode { Pixels, Vector };

  // `cr` must outlive the canvas. `area` is what Clear() fills with the back
  // colour, in the context's units.
  CairoCanvas(cairo_t* cr, Mode mode, double area_width, double area_height);

  ~CairoCanvas() override { Flush(); }
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  // A satellite picture under the drawing, at its natural size from the
  // top left corner (Pixels only); it shows again after every Clear. Must
  // outlive the canvas; nullptr for none.
  void SetBackground(const BmpPixels* background) { background_ = background; }

  Colour BackgroundPixel(int x, int y) const override;

  // Strokes the lines still held back; before the surface is read.
  void Flush();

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
  // Coordinate as drawn: whole pixels in Pixels mode.
  double At(double v) const;
  // Coordinate of a pen's path: the pixel's centre in Pixels mode.
  double PenAt(double v) const;
  // Sets colour, width, ends and dashes of the current stroke.
  void UseStroke(Colour colour);
  // Selects the label font at the canvas's text size.
  void UseFont();
  // The picture area's one-pixel line, solid or dashed, pixel for pixel,
  // written into the image surface.
  void PixelLine(int x1, int y1, int x2, int y2, Colour colour, bool dashed);
  // The picture area's one-pixel circle of a whole radius, pixel for pixel.
  void PixelCircle(int cx, int cy, int radius, Colour colour);
  // Where pixels are written straight into the image surface.
  struct PixelWriter {
    unsigned char* data = nullptr;
    int stride = 0, width = 0, height = 0;
    uint32_t pixel = 0;
    void Put(int64_t x, int64_t y) const {
      if (data != nullptr && x >= 0 && y >= 0 && x < width && y < height)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = pixel;
    }
  };
  // Takes the surface from cairo to write pixels of `colour` into it.
  PixelWriter BeginPixels(Colour colour);
  // Hands the surface back to cairo after pixels were written into it.
  void EndPixels();

  cairo_t* cr_;
  const BmpPixels* background_ = nullptr;
  Mode mode_;
  double width_, height_;
  // Lines of one colour and stroke in a row (an isobar is hundreds of
  // segments) are one path, stroked once: on a PDF surface every drawing
  // operation costs a region operation and a clip check, which took most
  // of the page's time when each segment was stroked alone.
  bool held_ = false;
  Colour held_colour_ = 0;
  soraz::Stroke held_stroke_;
  double held_x_ = 0, held_y_ = 0;
  // Pixels were written into the surface since cairo last drew on it.
  bool pixels_written_ = false;
};

}  // namespace soraz
