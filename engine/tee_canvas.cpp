/*
 * Repeats each drawing call on the canvases in the list, in list order. The drawing overrides call
 * SyncColours first, so state set on the tee reaches the canvases before the primitive that
 * depends on it. They forward through the public methods, such as Line for DrawLine, because the
 * Draw methods are protected.
 */
#include "engine/tee_canvas.h"

namespace soraz {

void TeeCanvas::SyncColours() {
  for (Canvas* c : canvases_) {
    // Text and TextInBox carry no colour argument, so this is how their colour gets through.
    c->SetForeColour(ForeColour());
    c->SetStroke(CurrentStroke());
    c->SetTextSize(TextSize());
  }
}

void TeeCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  SyncColours();
  for (Canvas* c : canvases_) c->Line(x1, y1, x2, y2, colour);
}

void TeeCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  SyncColours();
  for (Canvas* c : canvases_) c->Circle(cx, cy, radius, colour);
}

void TeeCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                        bool radius_at_end, Colour colour) {
  SyncColours();
  for (Canvas* c : canvases_) c->Arc(cx, cy, radius, start, end, radius_at_start, radius_at_end, colour);
}

void TeeCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  SyncColours();
  for (Canvas* c : canvases_) c->FillBox(x1, y1, x2, y2, colour);
}

void TeeCanvas::DrawText(double x, double y, const std::string& utf8) {
  SyncColours();
  for (Canvas* c : canvases_) c->Text(x, y, utf8);
}

void TeeCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
  SyncColours();
  for (Canvas* c : canvases_) c->TextInBox(x1, y1, x2, y2, utf8, align);
}

void TeeCanvas::EraseDrawing() {
  // Needs no SyncColours, since the next primitive hands the state on before drawing.
  for (Canvas* c : canvases_) c->Clear();
}

}  // namespace soraz
