// The drawing surface the engine paints on: the map picture area of the main
// window, the recording canvas of the tests, the SVG writer of the renderer.
//
// Coordinates are map pixels (x right, y down) passed exactly as computed;
// each implementation rounds them the way its medium needs. Colours are
// 0x00BBGGRR.
#pragma once

#include <cmath>
#include <numbers>
#include <string>

#include "store/observation_store.h"

namespace soraz {

// How lines, circles and arcs are drawn: width in canvas units, solid or
// dashed. The picture area's drawing is all one-pixel solid lines; the
// official chart style thickens and dashes some isobars.
// The span of an arc as every canvas draws it: counter-clockwise from start
// to end, a whole turn at most. By remainders, not by steps of a turn, so an
// angle far from zero takes no longer and an infinite one cannot hang the
// drawing; within a turn or two either way the result is the same bits.
inline double ArcSpan(double start, double end) {
  const double two_pi = 2 * std::numbers::pi;
  double span = end - start;
  if (span < 0) {
    span = std::fmod(span, two_pi);
    if (span < 0) span += two_pi;
  } else if (span > two_pi) {
    span = std::fmod(span, two_pi);
    if (span == 0) span = two_pi;
  }
  return span;
}

struct Stroke {
  double width = 1;
  bool dashed = false;
  bool operator==(const Stroke&) const = default;
};

// A dashed stroke: dashes and gaps of these lengths times its width.
inline constexpr double kDashLength = 4;
inline constexpr double kDashGap = 3;

enum class TextAlign { Left, Centre, Right };

// The layers of the map, as the map commands draw them; a canvas keeps which
// of them were drawn on it since it was last erased, so that a change of the
// chart style can draw each of them again.
enum MapLayer : unsigned {
  kOutlineLayer = 1,
  kIsobarLayer = 2,
  kWeatherLayer = 4,
  kWindLayer = 8,
  kFrontLayer = 16,
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // A straight line; the current position moves to its end.
  void Line(double x1, double y1, double x2, double y2, Colour colour) {
    DrawLine(x1, y1, x2, y2, colour);
    current_x_ = x2;
    current_y_ = y2;
  }
  // A line from the current position.
  void LineTo(double x2, double y2, Colour colour) { Line(current_x_, current_y_, x2, y2, colour); }

  // Circle outline.
  void Circle(double cx, double cy, double radius, Colour colour) {
    DrawCircle(cx, cy, radius, colour);
    current_x_ = cx;
    current_y_ = cy;
  }
  // Arc outline from `start` to `end` (radians, counter-clockwise as seen on
  // the screen, 0 towards +x); the flags join an end to the centre by a radius.
  void Arc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
           Colour colour) {
    DrawArc(cx, cy, radius, start, end, radius_at_start, radius_at_end, colour);
    current_x_ = cx;
    current_y_ = cy;
  }
  // Filled box with both corners included.
  void FillBox(double x1, double y1, double x2, double y2, Colour colour) {
    DrawFilledBox(x1, y1, x2, y2, colour);
    current_x_ = x2;
    current_y_ = y2;
  }
  // Text in the fore colour with its top left corner at (x, y).
  void Text(double x, double y, const std::string& utf8) {
    DrawText(x, y, utf8);
    current_x_ = x;
    current_y_ = y;
  }
  // Text in the fore colour inside the box (x1, y1)-(x2, y2): centred
  // between top and bottom, against the left or right side or centred, and
  // cut off at the box where it does not fit (the cells of a printed table).
  void TextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
    DrawTextInBox(x1, y1, x2, y2, utf8, align);
    current_x_ = x1;
    current_y_ = y1;
  }
  // Erases every drawing; a background picture stays and shows again.
  void Clear() {
    EraseDrawing();
    current_x_ = 0;
    current_y_ = 0;
    layers_ = 0;
  }

  // Erases the drawing for a view that takes the whole picture (the 3-D
  // view, the cross-section) but keeps which layers of the map it replaced,
  // so that the map drawn again brings them back.
  void SetMapAside() {
    EraseDrawing();
    current_x_ = 0;
    current_y_ = 0;
  }

  // The MapLayer bits drawn since the last Clear.
  unsigned DrawnLayers() const { return layers_; }
  void MarkDrawn(MapLayer layer) { layers_ |= layer; }

  double CurrentX() const { return current_x_; }
  double CurrentY() const { return current_y_; }

  Colour ForeColour() const { return fore_colour_; }
  void SetForeColour(Colour c) { fore_colour_ = c; }
  Colour BackColour() const { return back_colour_; }
  // A new back colour erases the drawing, as the picture area does.
  void SetBackColour(Colour c) {
    back_colour_ = c;
    Clear();
  }

  // The stroke of the lines, circles and arcs drawn from now on.
  const Stroke& CurrentStroke() const { return stroke_; }
  void SetStroke(const Stroke& stroke) { stroke_ = stroke; }
  // Height of text in canvas units; the labels of the picture area are 12.
  double TextSize() const { return text_size_; }
  void SetTextSize(double size) { text_size_ = size; }

  // Colour of the background at (x, y): the background picture's pixel where
  // there is one, the back colour elsewhere.
  virtual Colour BackgroundPixel(int x, int y) const = 0;

 protected:
  virtual void DrawLine(double x1, double y1, double x2, double y2, Colour colour) = 0;
  virtual void DrawCircle(double cx, double cy, double radius, Colour colour) = 0;
  virtual void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                       bool radius_at_end, Colour colour) = 0;
  virtual void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) = 0;
  virtual void DrawText(double x, double y, const std::string& utf8) = 0;
  virtual void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) = 0;
  virtual void EraseDrawing() = 0;

 private:
  double current_x_ = 0;
  double current_y_ = 0;
  Colour fore_colour_ = Rgb(0, 0, 0);
  Colour back_colour_ = Rgb(255, 255, 255);
  Stroke stroke_;
  double text_size_ = 12;
  unsigned layers_ = 0;
};

}  // namespace soraz
