// The files soraz-render writes, one row per output option: each row makes
// the bytes of its file from the finished drawing.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "engine/svg_canvas.h"
#include "render/picture.h"
#include "render/render_options.h"
#include "store/observation_store.h"

namespace soraz {

// The finished map: the store after the engine's steps and the canvases it
// was drawn on (no picture when no PNG was asked for).
struct Drawing {
  const ObservationStore& store;
  Picture* picture;
  const SvgCanvas& svg;
  // The date and time line of the PDF page.
  std::string title;
  // The 3-D view, when it was asked for.
  const SvgCanvas* view3d = nullptr;
};

struct OutputRow {
  std::string RenderOptions::*path;
  // The bytes of the file at `path`; nullopt after a message to `err`.
  std::optional<std::string> (*bytes)(const Drawing& drawing, const std::string& path, std::ostream& err);
};

std::span<const OutputRow> OutputTable();

// Writes every output the options name; false after a message, and then no
// file has been changed.
bool WriteOutputs(const RenderOptions& options, const Drawing& drawing, std::ostream& err);

}  // namespace soraz
