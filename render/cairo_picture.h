// The renderer's picture without the toolkit: the map kept primitive for
// primitive, drawn on a cairo image for the PNG and on the renderer's own
// PDF page for the chart page.
#pragma once

#include <vector>

#include "engine/recording_canvas.h"
#include "render/pdf_canvas.h"
#include "render/picture.h"

namespace soraz {

std::unique_ptr<Picture> MakeCairoPicture();

// The PNG file of the map the primitives draw on the window's picture area
// over `back` and the satellite picture `background` (none when null);
// nullopt when it cannot be made.
std::optional<std::string> CairoPng(const std::vector<Primitive>& primitives, Colour back,
                                    const BmpPixels* background = nullptr);

}  // namespace soraz
