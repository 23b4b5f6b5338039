// soraz-render: the core, and cairo for the PNG and the PDF page.
#include <iostream>

#include "render/cairo_picture.h"
#include "render/render.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return soraz::RenderMain(args, std::cout, std::cerr, [](std::ostream&) { return soraz::MakeCairoPicture(); });
}
