// The isobar file (".CNT"): a computed, maybe hand-corrected pressure grid
// with the highs, lows, typhoons and front points of the pressure point list,
// so that a map can be redrawn without its observations. Shift-JIS, CR LF.
//
// The read command and the continuous display: ReadWholeFile,
// ParseIsobarFile (nothing changes when it fails), ApplyIsobarFile, then
// DrawIsobars.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"
#include "store/observation_store.h"

namespace soraz {

// Nodes per grid row and column in the file (GridNX + 1 = GridNY + 1).
inline constexpr int kIsobarGridNodes = 26;

// The 26 grid rows, the number of saved items and one line per saved item:
// the point-list entries k = TitenSu + SenpakuSu .. KiatuTenSu (both ends,
// bounded to the table) named "高気圧", "低気圧", "台風" or ending in "前線",
// in index order with their map positions KiatuTen(k).
std::string WriteIsobarFile(const ObservationStore& store);

struct IsobarItem {
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
};

struct IsobarFileData {
  std::array<std::array<int32_t, kIsobarGridNodes>, kIsobarGridNodes> grid{};  // [ix][iy], hundredths of hPa
  std::vector<IsobarItem> items;
};

// Reads the whole file before anything is applied. The items go into the
// point list from index `first_item_index` on (the store's TitenSu, as ship
// reports drop out of the list on reading), so their count may be at most
// kLastPointIndex - first_item_index. Fails when the bytes are not Shift-JIS,
// when the file ends before the last field its count calls for, and when the
// count is not a number, negative or too large. Grid values and positions
// follow the lenient number rule.
std::variant<IsobarFileData, FileError> ParseIsobarFile(std::string_view bytes, int first_item_index);

// The grid, and a point list of the stations and the n items without ships
// (PointShips = 0, PointItems = n, KiatuTenSu = TitenSu + n); the items go to
// TitenMei and KiatuTen from index TitenSu on. The entries and their counts
// are not the file's and stay. The labels, the
// fronts and the next isobar save scan the point list up to KiatuTenSu
// itself, one past the last item, so that entry is emptied: nothing left from
// earlier work is drawn or saved with the file's items.
void ApplyIsobarFile(ObservationStore& store, const IsobarFileData& data);

}  // namespace soraz
