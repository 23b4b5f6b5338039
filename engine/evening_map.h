// The map of a kept evening, as the archive shows it: the entries' own map,
// and where the evening kept its isobar file (a hand correction), that
// file's field and pressure systems under the entries' symbols.
#pragma once

#include <optional>

#include "engine/canvas.h"
#include "engine/map_commands.h"
#include "store/archive.h"
#include "store/observation_store.h"

namespace soraz {

// Replaces the observations of `store` (its settings stay) by the evening's
// and draws the whole map on `canvas`. Nothing changes, and a message comes
// back, when the entries do not read; an isobar file that does not read is
// left out (the computed field is drawn) and said in `note`.
std::optional<FileError> DrawEvening(const EveningFiles& files, ObservationStore& store, Canvas& canvas,
                                     std::string* note = nullptr, const MapLayers& layers = MapLayers{});

// The same for entries already in `store`: the map of those layers with the
// kept isobar file `isobars` (its field in `store` after it). A file that
// does not read is said in `note` and the computed field drawn instead.
FieldOutcome DrawWithKeptIsobars(ObservationStore& store, std::string_view isobars, Canvas& canvas,
                                 const MapLayers& layers, std::string* note = nullptr);

}  // namespace soraz
