// soraz-render run in the test's own process, with the cairo picture the
// program draws its PNG and PDF on.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "render/cairo_picture.h"
#include "render/render.h"

namespace soraz {

struct Outcome {
  int status;
  std::string err;
  std::string out;
};

inline Outcome Render(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RenderMain(args, out, err, [](std::ostream&) { return MakeCairoPicture(); });
  return {status, err.str(), out.str()};
}

}  // namespace soraz
