// A canvas that keeps every primitive it is given, in order, with the exact
// coordinates the engine passed; and one that keeps nothing, for timing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"

namespace soraz {

struct Primitive {
  enum class Kind { Line, Circle, Arc, FilledBox, Text, Clear };
  Kind kind;
  // Line and box: (a, b)-(c, d). Circle and arc: centre (a, b), radius c;
  // arc angles start, end and the two radius flags. Text: (a, b).
  double a = 0, b = 0, c = 0, d = 0;
  double start = 0, end = 0;
  bool radius_at_start = false, radius_at_end = false;
  Colour colour = 0;
  std::string text;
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
    primitives.push_back({Primitive::Kind::Line, x1, y1, x2, y2, 0, 0, false, false, colour, {}});
  }
  void DrawCircle(double cx, double cy, double r, Colour colour) override {
    primitives.push_back({Primitive::Kind::Circle, cx, cy, r, 0, 0, 0, false, false, colour, {}});
  }
  void DrawArc(double cx, double cy, double r, double start, double end, bool rs, bool re, Colour colour) override {
    primitives.push_back({Primitive::Kind::Arc, cx, cy, r, 0, start, end, rs, re, colour, {}});
  }
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override {
    primitives.push_back({Primitive::Kind::FilledBox, x1, y1, x2, y2, 0, 0, false, false, colour, {}});
  }
  void DrawText(double x, double y, const std::string& utf8) override {
    primitives.push_back({Primitive::Kind::Text, x, y, 0, 0, 0, 0, false, false, ForeColour(), utf8});
  }
  void EraseDrawing() override {
    primitives.push_back({Primitive::Kind::Clear, 0, 0, 0, 0, 0, 0, false, false, 0, {}});
  }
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
  void EraseDrawing() override {}
};

}  // namespace soraz
