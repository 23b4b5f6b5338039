#include "engine/evening_map.h"

#include <memory>

#include "engine/fronts.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "engine/symbols.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

std::optional<FileError> DrawEvening(const EveningFiles& files, ObservationStore& store, Canvas& canvas,
                                     std::string* note) {
  auto entries = ParseObservationFile(files.entries);
  if (auto* e = std::get_if<FileError>(&entries)) return *e;
  ApplyObservationFile(store, std::get<ObservationFileData>(entries));
  DrawWholeMap(store, canvas, MapLayers{}, false);
  if (!files.isobars) return std::nullopt;
  auto isobars = ParseIsobarFile(*files.isobars, store.TitenSu + store.SenpakuSu);
  if (auto* e = std::get_if<FileError>(&isobars)) {
    if (note) *note = "等圧線データ: " + e->message;
    return std::nullopt;
  }
  // The kept grid and its systems take the point list from the ships (as
  // reading the isobar file does), so the symbols are drawn from the
  // entries as they were, and only the field and fronts from the file.
  auto kept = std::make_unique<ObservationStore>(store);
  ApplyIsobarFile(*kept, std::get<IsobarFileData>(isobars));
  ClearMap(canvas);
  DrawMap(store, canvas);
  DrawIsobarsAtInterval(*kept, canvas);
  DrawWeatherSymbols(store, canvas);
  DrawWindSymbols(store, canvas);
  DrawFronts(*kept, canvas);
  store.KiatuGrid = kept->KiatuGrid;
  return std::nullopt;
}

}  // namespace soraz
