// Draws onto several canvases at once, so that the renderer's PNG and SVG are
// the same drawing primitive for primitive. The first canvas answers for the
// background.
#pragma once

#include <vector>

#include "engine/canvas.h"

namespace soraz {

class TeeCanvas : public Canvas {
 public:
  // The canvases must outlive the tee; there is at least one.
  explicit TeeCanvas(std::vector<Canvas*> canvases) : canvases_(std::move(canvases)) {}

  Colour BackgroundPixel(int x, int y) const override { return canvases_.front()->BackgroundPixel(x, y); }

  // Hands the tee's fore colour, stroke and text size on: the engine sets
  // them on the tee, not on the canvases behind it.
  void SyncColours();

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
  std::vector<Canvas*> canvases_;
};

}  // namespace soraz
