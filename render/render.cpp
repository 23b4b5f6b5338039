#include "render/render.h"

#include <optional>

#include "engine/map_commands.h"
#include "engine/svg_canvas.h"
#include "engine/tee_canvas.h"
#include "paint/image_canvas.h"
#include "render/render_options.h"
#include "render/render_outputs.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

namespace {

// Puts the input file into the store; false after a message.
bool LoadInput(const RenderOptions& o, bool isobar_input, ObservationStore& store, std::ostream& err) {
  auto bytes = ReadWholeFile(o.input);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    err << "soraz-render: " << o.input << ": " << e->message << "\n";
    return false;
  }
  const std::string& content = std::get<std::string>(bytes);
  if (isobar_input) {
    auto data = ParseIsobarFile(content, store.TitenSu);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return false;
    }
    ApplyIsobarFile(store, std::get<IsobarFileData>(data));
  } else {
    auto data = ParseObservationFile(content);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return false;
    }
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
  }
  return true;
}

// The menu commands' steps in their order, on one canvas.
void Draw(const RenderOptions& o, bool isobar_input, ObservationStore& store, Canvas& canvas, std::ostream& err) {
  const MapLayers layers{o.layers.count("map") > 0, o.layers.count("isobars") > 0, o.layers.count("symbols") > 0,
                         o.layers.count("winds") > 0, o.layers.count("fronts") > 0};
  // An isobar file brings its grid and holds no observations.
  const FieldOutcome field = DrawWholeMap(store, canvas, layers, isobar_input);
  if (field == FieldOutcome::NoPressure)
    err << "soraz-render: " << o.input << ": no station pressure; no isobars drawn\n";
  if (field == FieldOutcome::Partial)
    err << "soraz-render: " << o.input << ": too few pressures to fill the whole map; some isobars are missing\n";
}

}  // namespace

int RenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      out << Usage();
      return 0;
    }
  std::optional<RenderOptions> parsed = ParseArguments(args, err);
  if (!parsed) {
    err << Usage();
    return 2;
  }
  const RenderOptions& o = *parsed;
  const bool isobar_input = EndsWithNoCase(o.input, ".CNT");

  ObservationStore store;
  store.SetInterval(o.interval);
  if (!LoadInput(o, isobar_input, store, err)) return 1;

  ImageCanvas image;
  SvgCanvas svg;
  image.SetBackColour(store.IroSettei[1]);
  svg.SetBackColour(store.IroSettei[1]);
  TeeCanvas canvas({&image, &svg});
  canvas.SetForeColour(store.IroSettei[2]);
  canvas.SyncColours();
  Draw(o, isobar_input, store, canvas, err);

  if (!WriteOutputs(o, Drawing{store, &image, svg, image.Width(), image.Height()}, err)) return 1;
  return 0;
}

}  // namespace soraz
