/*
 * Carries the isobar grid and the named centres and front points between the store and Shift-JIS
 * text. Writing goes straight from the store to bytes, while reading takes two steps: parsing
 * fills a separate data object and can fail at any field, and applying then copies that object
 * into the store and cannot fail. Both steps depend on the station count, which sets where the
 * items begin, so it must not change between them.
 */
#include "store/isobar_file.h"

#include <algorithm>

#include "store/codes.h"
#include "store/file_fields.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

bool IsSavedItem(std::string_view name) { return IsPressureCentre(name) || IsFront(name); }

FileError CutShort(std::string_view part) { return {"ファイルが途中で終わっています（" + std::string(part) + "）。"}; }

constexpr std::string_view kGridPart = "気圧の格子";
constexpr std::string_view kItemPart = "高気圧・低気圧・前線";

}  // namespace

std::string WriteIsobarFile(const ObservationStore& s) {
  std::string text;
  for (int iy = 0; iy < kIsobarGridNodes; ++iy) {
    for (int ix = 0; ix < kIsobarGridNodes; ++ix) {
      if (ix > 0) text += ",";
      text += IntegerItem(s.KiatuGrid[ix][iy]);
    }
    text += kLineEnd;
  }

  // Stations and ships fill the front of the list, so the scan starts behind them and includes
  // KiatuTenSu itself: with 50 stations, 3 ships and KiatuTenSu 55 it looks at entries 53 to 55.
  const int first = std::max(s.TitenSu + s.ShipsInPointList(), 0);
  const int last = std::min(s.KiatuTenSu, kLastPointIndex);
  // Collected first because the number of items stands before them in the file.
  std::vector<int> saved;
  for (int k = first; k <= last; ++k)
    if (IsSavedItem(s.TitenMei[k])) saved.push_back(k);

  text += IntegerItem(static_cast<int64_t>(saved.size())) + std::string(kLineEnd);
  for (int k : saved)
    text += s.TitenMei[k] + "," + IntegerItem(s.KiatuTen[k][0]) + "," + IntegerItem(s.KiatuTen[k][1]) +
            std::string(kLineEnd);
  return ShiftJisForFile(text);
}

std::variant<IsobarFileData, FileError> ParseIsobarFile(std::string_view bytes, int first_item_index) {
  auto text = FromShiftJis(bytes);
  if (!text) return FileError{"Shift-JIS のテキストファイルではありません。"};
  FieldStream in(*text);
  IsobarFileData data;

  // The row index iy runs outside, as in WriteIsobarFile; swapping the loops would transpose the
  // map without any error.
  for (int iy = 0; iy < kIsobarGridNodes; ++iy)
    for (int ix = 0; ix < kIsobarGridNodes; ++ix) {
      auto f = in.Next();
      if (!f) return CutShort(kGridPart);
      data.grid[ix][iy] = LeadingInteger(*f);
    }

  auto count_field = in.Next();
  if (!count_field) return CutShort(kItemPart);
  auto count = CountValue(*count_field);
  const std::string name = std::string(kItemPart) + "の件数";
  if (!count) return FileError{name + "が数字ではありません。"};
  // Tested apart from the upper limit, since a negative count would pass that and read as an empty
  // list.
  if (*count < 0) return FileError{name + " " + std::to_string(*count) + " は正しくありません。"};
  // One entry stays free behind the items for ApplyIsobarFile to empty. If kLastPointIndex were
  // 200 and the first index 150, 50 items would fit, at 150 to 199.
  const int room = std::max(kLastPointIndex - first_item_index, 0);
  if (*count > room)
    return FileError{name + " " + std::to_string(*count) + " が多すぎます（" + std::to_string(room) + " 件まで）。"};

  for (int i = 0; i < *count; ++i) {
    // The three fields are read in this order, so testing the last one covers a line cut off
    // anywhere.
    auto name_field = in.Next(), x = in.Next(), y = in.Next();
    if (!y) return CutShort(kItemPart);
    data.items.push_back({*name_field, LeadingInteger(*x), LeadingInteger(*y)});
  }
  return data;
}

void ApplyIsobarFile(ObservationStore& s, const IsobarFileData& data) {
  s.PointShips = 0;
  for (int ix = 0; ix < kIsobarGridNodes; ++ix)
    for (int iy = 0; iy < kIsobarGridNodes; ++iy) s.KiatuGrid[ix][iy] = data.grid[ix][iy];

  const int first = std::max<int>(s.TitenSu, 0);
  // Bounds the items again by the present station count; those that no longer fit are dropped from
  // the end.
  const int n = std::clamp<int>(static_cast<int>(data.items.size()), 0, std::max(kLastPointIndex - first, 0));
  s.PointItems = static_cast<int16_t>(n);
  s.KiatuTenSu = s.TitenSu + n;
  for (int i = 0; i < n; ++i) {
    s.TitenMei[first + i] = data.items[i].name;
    s.KiatuTen[first + i] = {data.items[i].x, data.items[i].y};
    // The file keeps no central pressures; one left from earlier
    // observations would be written beside the wrong centre.
    s.KiatuTenData[first + i][4] = 0;
  }
  if (s.KiatuTenSu >= 0 && s.KiatuTenSu <= kLastPointIndex) s.TitenMei[s.KiatuTenSu].clear();
}

}  // namespace soraz
