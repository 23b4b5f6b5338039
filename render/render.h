// soraz-render: the weather map of an observation or isobar file, without
// the window. It runs the same engine steps the menu commands run, in their
// order, and writes the picture as PNG and/or SVG and the field as an isobar
// file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "render/picture.h"

namespace soraz {

// Exit status: 0 done, 1 the input or an output failed, 2 wrong arguments.
// Messages go to `err`; on failure no file is changed. `make_picture` is
// called only when a PNG or the PDF page is asked for.
// `kept_isobars`, when not empty, is an evening's kept isobar file (a hand
// correction) whose field and systems are drawn with the entries of INPUT,
// as the archive window shows the evening; the archive's runs give it.
int RenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const PictureMaker& make_picture, const std::string& kept_isobars = {});

}  // namespace soraz
