#include "engine/evening_map.h"

#include <memory>

#include "engine/fronts.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "engine/symbols.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

FieldOutcome DrawWithKeptIsobars(ObservationStore& store, std::string_view isobars, Canvas& canvas,
                                 const MapLayers& layers, std::string* note) {
  const FieldOutcome computed = DrawWholeMap(store, canvas, layers, false);
  auto read = ParseIsobarFile(isobars, store.TitenSu + store.SenpakuSu);
  if (auto* e = std::get_if<FileError>(&read)) {
    if (note) *note = "等圧線データ: " + e->message;
    return computed;
  }
  // The kept grid and its systems take the point list from the ships (as
  // reading the isobar file does), so the symbols are drawn from the
  // entries as they were, and only the field and fronts from the file.
  auto kept = std::make_unique<ObservationStore>(store);
  ApplyIsobarFile(*kept, std::get<IsobarFileData>(read));
  ClearMap(canvas);
  if (layers.map) DrawMap(store, canvas);
  if (layers.isobars) DrawIsobarsAtInterval(*kept, canvas);
  if (layers.symbols) DrawWeatherSymbols(store, canvas);
  if (layers.winds) DrawWindSymbols(store, canvas);
  if (layers.fronts) DrawFronts(*kept, canvas);
  store.KiatuGrid = kept->KiatuGrid;
  return FieldOutcome::Given;
}

std::optional<FileError> DrawEvening(const EveningFiles& files, ObservationStore& store, Canvas& canvas,
                                     std::string* note, const MapLayers& layers) {
  auto entries = ParseObservationFile(files.entries);
  if (auto* e = std::get_if<FileError>(&entries)) return *e;
  ApplyObservationFile(store, std::get<ObservationFileData>(entries));
  if (files.isobars)
    DrawWithKeptIsobars(store, *files.isobars, canvas, layers, note);
  else
    DrawWholeMap(store, canvas, layers, false);
  return std::nullopt;
}

}  // namespace soraz
