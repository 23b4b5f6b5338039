// The picture canvas paints a whole run of primitives with one painter. Held
// here to a canvas that ends its painter after every primitive, as a fresh
// painter each time would: no pen, brush or font may leak from one primitive
// into the next, and reading the picture in between changes nothing.
#include "paint/image_canvas.h"

#include <gtest/gtest.h>

#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/symbols.h"
#include "engine/tee_canvas.h"
#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

class PainterPerPrimitive : public ImageCanvas {
 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override {
    ImageCanvas::DrawLine(x1, y1, x2, y2, colour);
    DrawingLayer();
  }
  void DrawCircle(double cx, double cy, double radius, Colour colour) override {
    ImageCanvas::DrawCircle(cx, cy, radius, colour);
    DrawingLayer();
  }
  void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
               Colour colour) override {
    ImageCanvas::DrawArc(cx, cy, radius, start, end, radius_at_start, radius_at_end, colour);
    DrawingLayer();
  }
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override {
    ImageCanvas::DrawFilledBox(x1, y1, x2, y2, colour);
    DrawingLayer();
  }
  void DrawText(double x, double y, const std::string& utf8) override {
    ImageCanvas::DrawText(x, y, utf8);
    DrawingLayer();
  }
};

TEST(ImageCanvas, OnePainterDrawsTheSamplesAsAPainterPerPrimitive) {
  for (const char* name : {"WINTER", "TYPHOON", "SPRING"}) {
    SCOPED_TRACE(name);
    auto bytes = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name + ".DAT");
    ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
    auto data = ParseObservationFile(std::get<std::string>(bytes));
    ASSERT_TRUE(std::holds_alternative<ObservationFileData>(data));
    ObservationStore store;
    ApplyObservationFile(store, std::get<ObservationFileData>(data));

    ImageCanvas one;
    PainterPerPrimitive each;
    TeeCanvas canvas({&one, &each});
    canvas.SetForeColour(store.IroSettei[2]);
    canvas.SyncColours();
    ClearMap(canvas);
    DrawMap(store, canvas);
    // The window reads the picture while the drawing goes on.
    const QImage halfway = one.Composed();
    ComputePressureField(store);
    // With the isobars come the labels; lines, circles and arcs after them
    // show what a label's painter would leave behind.
    DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
    DrawWeatherSymbols(store, canvas);
    DrawWindSymbols(store, canvas);
    DrawFronts(store, canvas);
    const QImage drawn = one.Composed();
    EXPECT_NE(drawn, halfway);
    EXPECT_EQ(drawn, each.Composed());
    EXPECT_EQ(one.DrawingLayer(), each.DrawingLayer());
    // Erasing while a painter is active clears every pixel of the drawing.
    canvas.Line(0, 0, 100, 100, Rgb(255, 0, 0));
    canvas.Clear();
    QImage empty(one.Width(), one.Height(), QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(one.DrawingLayer(), empty);
  }
}

}  // namespace
}  // namespace soraz
