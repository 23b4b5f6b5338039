#include "store/reader/places.h"

#include <array>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/observation_store.h"
#include "store/reader/scanning.h"

namespace soraz {

// Stations whose table name is older than the one read out today, or that
// the broadcast calls by another spelling. Names that differ from the table
// only in the width of their characters need no entry.
const std::vector<StationAlias> kStationAliases = {
    {"ウラジオストク", 34}, {"ウラジオストック", 34}, {"上海", 46},     {"青島", 45},
    {"武漢", 47},           {"バスコ", 50},           {"ラオアグ", 50}, {"ダリネゴルスク", 33},
    {"シムシル島", 30},     {"新知島", 30},           {"マツア島", 31}, {"鬱陵島", 36},
    {"済州島", 39},         {"チェジュ", 39},         {"木浦", 38},     {"厦門", 48},
    {"廈門", 48},           {"ホンコン", 49},
};

}  // namespace soraz

namespace soraz::reader {

namespace {

const std::array<std::string, kStationCount>& FoldedStationNames() {
  static const std::array<std::string, kStationCount> names = [] {
    std::array<std::string, kStationCount> n;
    for (int i = 0; i < kStationCount; ++i) n[i] = FoldWidth(kStations[i].name);
    return n;
  }();
  return names;
}

enum class AngleResult { None, Ok, Impossible };

// "<degrees>度[<minutes>分]" after its hemisphere word.
AngleResult EatAngle(std::string_view& s, int most, double& value) {
  std::string_view t = s;
  auto degrees = EatInt(t);
  if (!degrees || !Eat(t, "度")) return AngleResult::None;
  double v = *degrees;
  std::string_view u = t;
  if (auto minutes = EatInt(u); minutes && Eat(u, "分")) {
    if (*minutes >= 60) return AngleResult::Impossible;
    v += *minutes / 60.0;
    t = u;
  }
  if (v > most) return AngleResult::Impossible;
  s = t;
  value = v;
  return AngleResult::Ok;
}

}  // namespace

std::optional<int> StationIndex(std::string_view folded_name) {
  const auto& names = FoldedStationNames();
  for (int i = 0; i < kStationCount; ++i)
    if (names[i] == folded_name) return i;
  for (const StationAlias& a : kStationAliases)
    if (a.name == folded_name) return a.index;
  return std::nullopt;
}

// "北緯<angle>、東経<angle>"; the comma between them may be missing.
PositionResult EatPosition(std::string_view& s, Position& p) {
  std::string_view t = s;
  bool south = false, west = false;
  if (!Eat(t, "北緯")) {
    if (!Eat(t, "南緯")) return PositionResult::None;
    south = true;
  }
  AngleResult a = EatAngle(t, 90, p.latitude);
  if (a != AngleResult::Ok) return a == AngleResult::None ? PositionResult::None : PositionResult::Impossible;
  EatSeparators(t);
  if (!Eat(t, "東経")) {
    if (!Eat(t, "西経")) return PositionResult::None;
    west = true;
  }
  a = EatAngle(t, 180, p.longitude);
  if (a != AngleResult::Ok) return a == AngleResult::None ? PositionResult::None : PositionResult::Impossible;
  p.off_map = south || west;
  s = t;
  return PositionResult::Ok;
}

std::string PositionText(int32_t latitude, int32_t longitude) {
  return "北緯" + std::to_string(latitude) + "度、東経" + std::to_string(longitude) + "度";
}

}  // namespace soraz::reader
