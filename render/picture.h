// The map as a picture of pixels. Only a PNG (or the PDF page) needs one,
// and only a picture needs the toolkit (its painter and its fonts), so the renderer asks for one
// only then: the SVG, the isobar file and the rest are drawn by the core
// alone, without starting, or even loading, the toolkit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/canvas.h"
#include "image/bmp_pixels.h"
#include "store/observation_store.h"

namespace soraz {

// The map picture area of the window, which the PNG and the SVG both show.
constexpr int kPictureWidth = 635;
constexpr int kPictureHeight = 425;

class Picture {
 public:
  virtual ~Picture() = default;
  // Where the map is drawn, kPictureWidth x kPictureHeight.
  virtual Canvas& Surface() = 0;
  // What was drawn, over the back colour, as a PNG file; nullopt when it
  // cannot be encoded.
  virtual std::optional<std::string> Png() = 0;
  // The printed page of what was drawn (the title line, the map, the reports
  // of `store`) as a PDF file; nullopt with the reason in `why` when it
  // cannot be made.
  virtual std::optional<std::string> Pdf(const ObservationStore& store, const std::string& title, std::string& why) = 0;
  // Lays a satellite picture under the drawing, at its natural size from the
  // top left corner; false when this picture cannot show one.
  virtual bool SetBackgroundPicture(const BmpPixels&) { return false; }
};

// Makes a picture; nullptr after a message to `err`.
using PictureMaker = std::function<std::unique_ptr<Picture>(std::ostream& err)>;

}  // namespace soraz
