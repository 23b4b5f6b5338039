#include "render/render.h"

#include <optional>

#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/svg_canvas.h"
#include "engine/symbols.h"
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
  ClearMap(canvas);
  if (o.layers.count("map")) DrawMap(store, canvas);

  if (!isobar_input) {
    int reporting = 0;
    for (int i = 0; i < store.TitenSu && i < kCapacity; ++i) reporting += store.TenkiData[i][4] > 0;
    if (reporting == 0) {
      // Without a pressure the isobar command draws nothing; the point list
      // is still built so symbols and fronts land where they belong.
      err << "soraz-render: " << o.input << ": no station pressure; no isobars drawn\n";
      BuildPointList(store);
    } else {
      FieldResult field = ComputePressureField(store);
      if (!field.complete)
        err << "soraz-render: " << o.input << ": too few pressures to fill the whole map; some isobars are missing\n";
    }
  }
  if (o.layers.count("isobars")) DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
  // An isobar file holds no observations: there are no symbols to draw.
  if (!isobar_input && o.layers.count("symbols")) DrawWeatherSymbols(store, canvas);
  if (!isobar_input && o.layers.count("winds")) DrawWindSymbols(store, canvas);
  if (o.layers.count("fronts")) DrawFronts(store, canvas);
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
  store.Style = o.style;
  if (!LoadInput(o, isobar_input, store, err)) return 1;

  ImageCanvas image;
  SvgCanvas svg;
  image.SetBackColour(store.IroSettei[1]);
  svg.SetBackColour(store.IroSettei[1]);
  TeeCanvas canvas({&image, &svg});
  canvas.SetForeColour(store.IroSettei[2]);
  canvas.SyncColours();
  Draw(o, isobar_input, store, canvas, err);

  if (!WriteOutputs(o, Drawing{store, &image, svg, image.Width(), image.Height(), o.title}, err)) return 1;
  return 0;
}

}  // namespace soraz
