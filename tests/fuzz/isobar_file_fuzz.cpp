// The isobar file (".CNT") as the file menu and the continuous display read
// it: parsed whole, applied to the store, the map drawn from it, then saved
// and read back. The items go into the point list after the stations, so the
// file is read as it would be with the start-up station count, with none
// (an observation file without stations was read before) and with the table
// full of stations (no room for an item).
//
// What must hold: no table is filled past its end; what the program saves
// reads back to the same grid and the same highs, lows, typhoons and front
// points, and saving that again gives the same bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "map_drawing.h"
#include "store/codes.h"
#include "store/isobar_file.h"

namespace soraz {
namespace {

// The items a save of the store writes, in its point list's order.
std::vector<IsobarItem> SavedItems(const ObservationStore& s) {
  std::vector<IsobarItem> items;
  for (int k = s.TitenSu + s.SenpakuSu; k <= s.KiatuTenSu; ++k)
    if (IsPressureCentre(s.TitenMei[k]) || IsFront(s.TitenMei[k]))
      items.push_back({s.TitenMei[k], s.KiatuTen[k][0], s.KiatuTen[k][1]});
  return items;
}

bool SameItems(const std::vector<IsobarItem>& a, const std::vector<IsobarItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

void ReadAsWith(std::string_view bytes, int16_t stations) {
  ObservationStore store;
  store.TitenSu = stations;
  auto parsed = ParseIsobarFile(bytes, store.TitenSu);
  if (auto* e = std::get_if<FileError>(&parsed)) {
    FUZZ_CHECK(!e->message.empty());
    return;
  }
  const IsobarFileData& file = std::get<IsobarFileData>(parsed);
  FUZZ_CHECK(static_cast<int>(file.items.size()) <= kLastPointIndex - stations);
  ApplyIsobarFile(store, file);
  CheckCountsInTables(store);

  DrawWholeMap(store);

  const std::string saved = WriteIsobarFile(store);
  auto reread = ParseIsobarFile(saved, store.TitenSu);
  FUZZ_CHECK(std::holds_alternative<IsobarFileData>(reread));
  const IsobarFileData& back = std::get<IsobarFileData>(reread);
  for (int ix = 0; ix < kIsobarGridNodes; ++ix)
    for (int iy = 0; iy < kIsobarGridNodes; ++iy) FUZZ_CHECK(back.grid[ix][iy] == store.KiatuGrid[ix][iy]);
  FUZZ_CHECK(SameItems(back.items, SavedItems(store)));

  ObservationStore again = store;
  ApplyIsobarFile(again, back);
  CheckCountsInTables(again);
  FUZZ_CHECK(WriteIsobarFile(again) == saved);
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  for (int16_t stations : {static_cast<int16_t>(kStationCount), int16_t{0}, static_cast<int16_t>(kLastPointIndex)})
    ReadAsWith(AsText(data, size), stations);
  return 0;
}
