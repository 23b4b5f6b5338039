// A canvas that keeps every primitive it is given, in order, with the exact
// coordinates the engine passed; and one that keeps nothing, for timing.
//
// The kept primitives can be drawn again onto another canvas (Replay): the
// picture area keeps what it shows this way, so that an export or a printed
// page is the same drawing primitive for primitive.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"

namespace soraz {

struct Primitive {
  enum class Kind { Line, Circle, Arc, FilledBox, Text, TextBox, Clear };
  Kind kind = Kind::Line;
  // Line, box and text box: (a, b)-(c, d). Circle and arc: centre (a, b),
  // radius c; arc angles start, end and the two radius flags. Text: (a, b).
  double a = 0, b = 0, c = 0, d = 0;
  double start = 0, end = 0;
  bool radius_at_start = false, radius_at_end = false;
  // The colour of the primitive; for text the fore colour.
  Colour colour = 0;
  std::string text;
  // The canvas's stroke (lines, circles, arcs) and text size when it was drawn.
  Stroke stroke;
  double text_size = 12;
  TextAlign align = TextAlign::Left;

  static Primitive Shape(Kind kind, double a, double b, double c, double d, Colour colour, std::string text = {}) {
    Primitive p;
    p.kind = kind;
    p.a = a, p.b = b, p.c = c, p.d = d;
    p.colour = colour;
    p.text = std::move(text);
    return p;
  }
  static Primitive ArcOf(double cx, double cy, double r, double start, double end, bool rs, bool re, Colour colour) {
    Primitive p = Shape(Kind::Arc, cx, cy, r, 0, colour);
    p.start = start, p.end = end, p.radius_at_start = rs, p.radius_at_end = re;
    return p;
  }
  static Primitive BoxedText(double x1, double y1, double x2, double y2, Colour colour, std::string text,
                             TextAlign align) {
    Primitive p = Shape(Kind::TextBox, x1, y1, x2, y2, colour, std::move(text));
    p.align = align;
    return p;
  }
};

// Draws `primitives` onto `canvas` in order, each with its own stroke, text
// size and colour; a Clear clears it. The canvas keeps the stroke, text
// size and fore colour of the last one.
void Replay(const std::vector<Primitive>& primitives, Canvas& canvas);

// Keeps the primitives it is given in `into`.
class PrimitiveRecorder {
 public:
  explicit PrimitiveRecorder(std::vector<Primitive>& into) : into_(into) {}
  void Record(const Canvas& canvas, Primitive p) {
    p.stroke = canvas.CurrentStroke();
    p.text_size = canvas.TextSize();
    into_.push_back(std::move(p));
  }

 private:
  std::vector<Primitive>& into_;
};

class RecordingCanvas : public Canvas {
 public:
  std::vector<Primitive> primitives;

  // Background image for pixel reads; the back colour where it gives nothing.
  std::function<std::optional<Colour>(int, int)> background;

  Colour BackgroundPixel(int x, int y) const override {
    if (background)
      if (auto c = background(x, y)) return *c;
    return BackColour();
  }

  std::vector<Primitive> Of(Primitive::Kind kind) const {
    std::vector<Primitive> out;
    for (const auto& p : primitives)
      if (p.kind == kind) out.push_back(p);
    return out;
  }
  std::vector<Primitive> Lines() const { return Of(Primitive::Kind::Line); }

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override {
    Keep(Primitive::Shape(Primitive::Kind::Line, x1, y1, x2, y2, colour));
  }
  void DrawCircle(double cx, double cy, double r, Colour colour) override {
    Keep(Primitive::Shape(Primitive::Kind::Circle, cx, cy, r, 0, colour));
  }
  void DrawArc(double cx, double cy, double r, double start, double end, bool rs, bool re, Colour colour) override {
    Keep(Primitive::ArcOf(cx, cy, r, start, end, rs, re, colour));
  }
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override {
    Keep(Primitive::Shape(Primitive::Kind::FilledBox, x1, y1, x2, y2, colour));
  }
  void DrawText(double x, double y, const std::string& utf8) override {
    Keep(Primitive::Shape(Primitive::Kind::Text, x, y, 0, 0, ForeColour(), utf8));
  }
  void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) override {
    Keep(Primitive::BoxedText(x1, y1, x2, y2, ForeColour(), utf8, align));
  }
  void EraseDrawing() override { Keep(Primitive::Shape(Primitive::Kind::Clear, 0, 0, 0, 0, 0)); }

 private:
  void Keep(Primitive p) { PrimitiveRecorder(primitives).Record(*this, std::move(p)); }
};

class NullCanvas : public Canvas {
 public:
  Colour BackgroundPixel(int, int) const override { return BackColour(); }

 protected:
  void DrawLine(double, double, double, double, Colour) override {}
  void DrawCircle(double, double, double, Colour) override {}
  void DrawArc(double, double, double, double, double, bool, bool, Colour) override {}
  void DrawFilledBox(double, double, double, double, Colour) override {}
  void DrawText(double, double, const std::string&) override {}
  void DrawTextInBox(double, double, double, double, const std::string&, TextAlign) override {}
  void EraseDrawing() override {}
};

}  // namespace soraz
