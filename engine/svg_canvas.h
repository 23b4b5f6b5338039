// The engine's canvas as an SVG document, for the renderer and for tests that
// want to look at a drawing. One element per drawing primitive, in drawing
// order, with the coordinates exactly as the engine passed them (up to three
// fractional digits) and no transforms, so that the file can be compared
// with what the engine computed.
//
//   Line     <line x1 y1 x2 y2 stroke>
//   Circle   <circle cx cy r stroke fill="none">
//   Arc      <path d="..." stroke fill="none">: the rim counter-clockwise
//            on the screen from start to end, one "A" command, or two
//            halves for a span over half a turn; a radius to
//            the start or to the end is part of the same path ("M centre L
//            rim ..." and "... L centre").
//   FillBox  <rect x y width height fill>, both corners included, so a box
//            from x1 to x2 is |x2 - x1| + 1 wide.
//   Text     <text x y fill>, hanging from its top left corner.
//   TextInBox  <svg x y width height><text ...></svg>: the nested viewport
//            cuts the text off at the box.
//
// A stroke other than the one-pixel solid line adds stroke-width and
// stroke-dasharray; a text size other than 12 adds font-size.
//
// Clear() erases the drawing: the element list starts again. A background
// picture (a satellite picture's BMP) stays: it is an <image> of the file's
// own bytes at its natural size from the top left corner, under the drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "image/bmp_pixels.h"

namespace soraz {

class SvgCanvas : public Canvas {
 public:
  // The elements drawn since the last Clear(), one per primitive.
  const std::vector<std::string>& Elements() const { return elements_; }

  // The whole document: the page (a rect of the back colour covering it,
  // not one of the drawing's elements) and then the elements. The text
  // font is the fixed-pitch Japanese one of the picture area.
  std::string Document(int width, int height, Colour back) const;

  // `file` is the BMP file the pixels were decoded from.
  void SetBackgroundPicture(BmpPixels pixels, std::string file);
  void RemoveBackgroundPicture();
  bool HasBackgroundPicture() const { return !background_file_.empty(); }

  Colour BackgroundPixel(int x, int y) const override;

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawCircle(double cx, double cy, double radius, Colour colour) override;
  void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
               Colour colour) override;
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void DrawText(double x, double y, const std::string& utf8) override;
  void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) override;
  void EraseDrawing() override { elements_.clear(); }

 private:
  std::vector<std::string> elements_;
  BmpPixels background_;
  std::string background_file_;
};

// A coordinate as written: rounded to three fractional digits as printf's
// "%.3f" rounds, trailing zeros and a bare point dropped ("12", "12.5",
// "-0.125"), "-0" written "0", anything not finite "0".
std::string SvgNumber(double value);
// The same into `out`, which has room for kSvgNumberRoom characters; returns
// how many were written. No locale, no allocation.
inline constexpr std::size_t kSvgNumberRoom = 320;
std::size_t WriteSvgNumber(double value, char* out);

// The bytes in base64 (RFC 4648, padded), for a data: address.
std::string Base64(std::string_view bytes);

// "#rrggbb" of a 0x00BBGGRR colour.
std::string SvgColour(Colour colour);

// Text for XML: & < > " as entities, control characters but tab and line
// feed left out (XML has no place for them).
std::string XmlEscaped(std::string_view text);

}  // namespace soraz
