/*
 * Draws the engine's primitives straight onto a borrowed QPainter, with coordinates kept as
 * floating point. Lines, circles and arcs first set their own pen through UsePen, so they do not
 * depend on what was drawn before. Text changes the painter's transform, font and pen, and
 * therefore works between save and restore.
 */
#include "paint/painter_canvas.h"

#include <QPainterPath>
#include <cmath>

#include "paint/image_canvas.h"

namespace soraz {

namespace {

// Fonts are set in whole pixels; text is drawn at this size and scaled to
// the text size, so that sizes between whole points print as asked.
constexpr int kFontPixels = 100;

QFont TextFont() { return FixedJapaneseFont(kFontPixels); }

}  // namespace

void PainterCanvas::UsePen(Colour colour) {
  QPen pen(ToQColor(colour));
  pen.setWidthF(CurrentStroke().width);
  // A flat cap ends the stroke exactly at its end point; other caps would lengthen lines and eat
  // into the dash gaps.
  pen.setCapStyle(Qt::FlatCap);
  if (CurrentStroke().dashed) pen.setDashPattern({kDashLength, kDashGap});
  painter_.setPen(pen);
  // Without this, circles and arc paths would be filled with whatever brush the painter holds.
  painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  UsePen(colour);
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  UsePen(colour);
  painter_.drawEllipse(QPointF(cx, cy), radius, radius);
}

void PainterCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                            bool radius_at_end, Colour colour) {
  UsePen(colour);
  const double span = ArcSpan(start, end);
  // The sine is subtracted because y grows downward: a quarter turn gives (cx, cy - radius), above
  // the centre.
  auto rim = [&](double a) { return QPointF(cx + radius * std::cos(a), cy - radius * std::sin(a)); };
  QPainterPath path;
  const QRectF box(cx - radius, cy - radius, 2 * radius, 2 * radius);
  if (radius_at_start) {
    path.moveTo(cx, cy);
    path.lineTo(rim(start));
  } else {
    // arcTo joins the current point to the arc's start by a line, so the path must already be
    // there.
    path.moveTo(rim(start));
  }
  // Degrees counter-clockwise from +x with y down: the engine's sense.
  path.arcTo(box, start * 180 / M_PI, span * 180 / M_PI);
  if (radius_at_end) path.lineTo(cx, cy);
  painter_.drawPath(path);
}

void PainterCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  painter_.fillRect(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2))),
                    ToQColor(colour));
}

void PainterCanvas::DrawText(double x, double y, const std::string& utf8) {
  const QFont font = TextFont();
  const double k = TextSize() / kFontPixels;
  painter_.save();
  painter_.translate(x, y);
  painter_.scale(k, k);
  painter_.setFont(font);
  painter_.setPen(ToQColor(ForeColour()));
  // drawText takes a baseline, so the ascent is added to make y the top of the text.
  painter_.drawText(QPointF(0, QFontMetricsF(font).ascent()), QString::fromStdString(utf8));
  painter_.restore();
}

void PainterCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8,
                                  TextAlign align) {
  const double k = TextSize() / kFontPixels;
  if (k <= 0) return;
  const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
  painter_.save();
  // Set before the transform, while box is still in the painter's incoming coordinates.
  painter_.setClipRect(box, Qt::IntersectClip);
  painter_.translate(box.topLeft());
  painter_.scale(k, k);
  painter_.setFont(TextFont());
  painter_.setPen(ToQColor(ForeColour()));
  // The box is divided by k to undo the scaling: at k = 0.12 a width of 60 becomes 500.
  painter_.drawText(QRectF(0, 0, box.width() / k, box.height() / k), AlignmentOf(align), QString::fromStdString(utf8));
  painter_.restore();
}

// Paints over area_ only; marks outside it stay.
void PainterCanvas::EraseDrawing() { painter_.fillRect(area_, ToQColor(BackColour())); }

}  // namespace soraz
