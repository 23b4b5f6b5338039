// The engine's canvas on any QPainter: the printer's page and the PDF
// writer's. Unlike the picture area it keeps every coordinate as it is, so
// the page is a vector drawing of the same primitives.
//
// A filled box covers exactly the rectangle between its corners; a text box
// is cut off at its edges.
#pragma once

#include <QPainter>
#include <QRectF>

#include "engine/canvas.h"

namespace soraz {

class PainterCanvas : public Canvas {
 public:
  // `area` is what Clear() fills with the back colour.
  PainterCanvas(QPainter& painter, const QRectF& area) : painter_(painter), area_(area) {}

  Colour BackgroundPixel(int, int) const override { return BackColour(); }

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
  void UsePen(Colour colour);

  QPainter& painter_;
  QRectF area_;
};

}  // namespace soraz
