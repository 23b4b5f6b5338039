// soraz-render run in the test's own process, with the picture module the
// program would load for a PNG or a PDF.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "render/qt_picture.h"
#include "render/render.h"

namespace soraz {

struct Outcome {
  int status;
  std::string err;
  std::string out;
};

inline Outcome Render(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RenderMain(args, out, err, [](std::ostream&) { return MakeQtPicture(); });
  return {status, err.str(), out.str()};
}

}  // namespace soraz
