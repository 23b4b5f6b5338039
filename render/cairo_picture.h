// The renderer's picture without the toolkit: the map kept primitive for
// primitive, drawn on a cairo image for the PNG and on a cairo PDF page for
// the chart page.
#pragma once

#include <vector>

#include "engine/recording_canvas.h"
#include "render/picture.h"

namespace soraz {

// The page of the PDF in points: A4 landscape, with margins of 10 mm, the
// page the window's PDF export makes.
constexpr double kPdfPageWidth = 841.8897637795275;   // 297 mm
constexpr double kPdfPageHeight = 595.2755905511812;  // 210 mm
constexpr double kPdfMargin = 28.346456692913385;     // 10 mm

std::unique_ptr<Picture> MakeCairoPicture();

// The PNG file of the map the primitives draw on the window's picture area
// over `back` and the satellite picture `background` (none when null);
// nullopt when it cannot be made.
std::optional<std::string> CairoPng(const std::vector<Primitive>& primitives, Colour back,
                                    const BmpPixels* background = nullptr);

}  // namespace soraz
