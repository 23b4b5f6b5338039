// The engine's canvas as a PDF page of our own, for soraz-render's chart
// page: coordinates as they are, lines of the stroke's width with flat ends,
// boxes exactly between their corners, text as glyphs of the label font
// embedded (only the glyphs the page shows), so a PDF reader finds the words.
// Cairo's PDF writer drew the same page at three times the cost: it printed
// every number through printf, compressed at its slowest and copied the
// font's character map for every glyph.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "render/label_font.h"
#include "store/observation_store.h"

namespace soraz {

// The page of the PDF in points: A4 landscape, with margins of 10 mm, the
// page the window's PDF export makes.
constexpr double kPdfPageWidth = 841.8897637795275;   // 297 mm
constexpr double kPdfPageHeight = 595.2755905511812;  // 210 mm
constexpr double kPdfMargin = 28.346456692913385;     // 10 mm

// The chart page (the title line, the map `draw_map` draws, the reports of
// `store`) as a PDF file; nullopt with the reason in `why` when the label
// font cannot be read.
std::optional<std::string> ChartPagePdf(const ObservationStore& store, const std::string& title,
                                        const std::function<void(Canvas&)>& draw_map, std::string& why);

class PdfCanvas : public Canvas {
 public:
  // A page of `page_width` x `page_height` points whose drawing starts
  // `margin` points in from its top left corner; Clear() fills `area`
  // (points from there) with the back colour. `font` must outlive the
  // canvas.
  PdfCanvas(const TrueTypeFont& font, double page_width, double page_height, double margin, double area_width,
            double area_height);

  Colour BackgroundPixel(int x, int y) const override;

  // The PDF file of what was drawn, with `title` (UTF-8) as its title and
  // `creator` as the program that made it.
  std::string Document(const std::string& title, const std::string& creator);

  // The content stream so far, uncompressed (for the tests).
  const std::string& Content() {
    Flush();
    return content_;
  }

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
  // Strokes the lines still held back.
  void Flush();
  void Number(double v);
  void Point(double x, double y, const char* op);
  void StrokeColour(Colour c);
  void FillColour(Colour c);
  // Width, dashes of the current stroke; false when it draws nothing.
  bool UseStroke(Colour colour);
  // The glyphs of the text, each marked used.
  std::vector<uint16_t> Glyphs(const std::string& utf8);
  void ShowGlyphs(double x, double baseline, const std::vector<uint16_t>& glyphs);
  double Advance(const std::vector<uint16_t>& glyphs) const;

  const TrueTypeFont& font_;
  double page_width_, page_height_;
  double width_, height_;
  std::string content_;
  // Which glyphs the page shows, and the character each stands for.
  std::vector<bool> used_;
  std::vector<char32_t> unicode_;
  // The graphics state as written, so that an unchanged one is not written
  // again; -1 for none yet.
  int64_t stroke_colour_ = -1, fill_colour_ = -1;
  double line_width_ = -1;
  // The dash unit written (the width of a dashed stroke), 0 for solid.
  double dash_unit_ = -1;
  // Lines of one colour and stroke in a row (an isobar is hundreds of
  // segments) are one path, stroked once.
  bool held_ = false;
  Colour held_colour_ = 0;
  soraz::Stroke held_stroke_;
  double held_x_ = 0, held_y_ = 0;
};

}  // namespace soraz
