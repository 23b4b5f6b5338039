/*
 * Builds the fixed-column rows of the three lists, normalises the text of a numeric box, and keeps
 * the ship and fishery arrays without gaps when an entry goes. The AtLoad functions bounds-check
 * an index, fetch that entry from the store and hand it to the matching row builder, so the layout
 * is decided in one place. No state is kept here: the store is passed in, and only the two removal
 * functions write to it. They work with the count they are given and leave the stored counts
 * alone.
 */
#include "store/entry_rows.h"

#include <algorithm>

#include "store/codes.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

bool Valid(int k) { return k >= 0 && k < kCapacity; }

// Characters, not bytes, as the shorthand counts them.
int CharacterCount(std::string_view utf8) {
  // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the other
  // bytes counts characters.
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

namespace {

// A number of a row: the digits alone, so the column's padding decides
// where it stands.
std::string Number(int32_t v) { return std::to_string(v); }

std::string_view Direction(int32_t force, int32_t direction) {
  return force == 0 ? kCalmDirection : DirectionName(direction);
}

}  // namespace

std::string StationRow(std::string_view name, const StationReport& r) {
  const bool reported = StationReported(r);
  // The station's name decides whether the column is blank, not the value: a pressure of 0 still
  // prints as 0 for a station that reports one.
  const std::string pressure = ReportsSeaLevelPressure(name) ? Number(r.pressure) : std::string();
  return PadRight(name, kStationNameColumn) + PadRight(Direction(r.force, r.direction), 6) +
         PadLeft(Number(r.force), 3) + " " + PadRight(reported ? WeatherName(r.weather) : std::string_view(), 6) +
         PadLeft(pressure, 5) + " " + PadLeft(Number(r.temperature), 3);
}

std::string ShipRow(const ShipReport& r) {
  return PadLeft(Number(r.latitude), 4) + PadLeft(Number(r.longitude), 4) +
         PadRight(Direction(r.force, r.direction), 6) + PadLeft(Number(r.force), 3) + " " +
         PadRight(WeatherName(r.weather), 6) + PadLeft(Number(r.pressure), 5);
}

std::string FisheryRow(std::string_view kind, int32_t latitude, int32_t longitude, int32_t pressure) {
  // Unlike in a station row, a pressure of 0 means none was given here.
  const bool shown = pressure != 0 && !IsFront(kind) && !IsMarker(kind);
  return PadLeft(Number(latitude), 4) + PadLeft(Number(longitude), 4) + PadLeft(shown ? Number(pressure) : "", 5) +
         " " + std::string(kind);
}

std::string StationRowAtLoad(const ObservationStore& store, int i) {
  if (!Valid(i)) return std::string();
  const auto& d = store.TenkiData[i];
  // The braces fill the report by position, so this order must follow the fields of StationReport.
  return StationRow(store.TitenMei[i], {d[field::kDirection], d[field::kForce], d[field::kWeather], d[field::kPressure],
                                        d[field::kTemperature]});
}

std::string ShipRowAtLoad(const ObservationStore& store, int k) {
  if (!Valid(k)) return std::string();
  const auto& d = store.SenpakuData[k];
  return ShipRow({store.SenpakuIti[k][field::kLatitude], store.SenpakuIti[k][field::kLongitude], d[field::kDirection],
                  d[field::kForce], d[field::kWeather], d[field::kPressure]});
}

std::string FisheryRowAtLoad(const ObservationStore& store, int k) {
  if (!Valid(k)) return std::string();
  return FisheryRow(store.GyogyouSyurui[k], store.GyogyouIti[k][field::kLatitude],
                    store.GyogyouIti[k][field::kLongitude], store.GyogyouKiatu[k]);
}

int32_t FisheryPressure(std::string_view kind, std::string_view pressure_text) {
  return IsFront(kind) ? 0 : LeadingInteger(pressure_text);
}

bool IsMarker(std::string_view kind) { return kind == kFromCentre || kind == kFromThere; }

bool NumericKeyPasses(char32_t c, const NumericLimits& limits) {
  if (c < 32) return true;
  if (limits.signed_keys) return c >= U'-' && c <= U'9';
  return c >= U'0' && c <= U'9';
}

LeftBox NumericBoxLeave(std::string_view text, std::string_view mae_text, const NumericLimits& limits) {
  std::string t(text.empty() ? mae_text : text);
  if (limits.pressure_shorthand) {
    const int length = CharacterCount(t);
    if (length == 1) {
      t = "100" + t;
    } else if (length == 2) {
      // Above 80 the number belongs to the 900s: "81" becomes "981", while "80" becomes "1080".
      t = (LeadingNumber(t) > 80 ? "9" : "10") + t;
    }
  }
  // Read only after the shorthand, or "12" would be clamped to 900 instead of becoming 1012. Three
  // digits are not expanded, so "850" is raised to 900.
  int32_t v = LeadingInteger(t);
  if (v > limits.upper) {
    v = limits.upper;
    t = std::to_string(v);
  } else if (v < limits.lower) {
    v = limits.lower;
    t = std::to_string(v);
  }
  return {t, v};
}

bool PointListHasRoom(const ObservationStore& store, int ships, int items) {
  // Stations take the indices from 0 to TitenSu, so this sum is the index of the last point, not a
  // number of points.
  return ships <= kCapacity && items <= kCapacity && store.TitenSu + ships + items <= kLastPointIndex;
}

int FisheryEntriesInUse(const ObservationStore& store) {
  const int n = std::max<int>(store.GyogyouSu, 0);
  // The capacity test comes first because a full table has no slot behind its last item.
  return n < kCapacity && IsMarker(store.GyogyouSyurui[n]) ? n + 1 : n;
}

std::string TablesFullMessage(const ObservationStore& store) {
  const int room = std::max(0, kLastPointIndex - store.TitenSu);
  return "これ以上は入力できません。\r\n船舶の報告と漁業気象は、あわせて " + std::to_string(room) +
         " 件までです。\r\nいらない行を「削除」してから入力してください。";
}

void RemoveShipEntry(ObservationStore& store, int k, int count) {
  count = std::min(count, kCapacity);
  if (k < 0 || k >= count) return;
  // With count 4 and k 1, entry 2 moves to 1 and 3 to 2, then slot 3 is cleared.
  for (int i = k; i + 1 < count; ++i) {
    store.SenpakuIti[i] = store.SenpakuIti[i + 1];
    store.SenpakuData[i] = store.SenpakuData[i + 1];
  }
  store.SenpakuIti[count - 1] = {};
  store.SenpakuData[count - 1] = {};
}

void RemoveFisheryEntry(ObservationStore& store, int k, int count) {
  count = std::min(count, kCapacity);
  if (k < 0 || k >= count) return;
  for (int i = k; i + 1 < count; ++i) {
    store.GyogyouIti[i] = store.GyogyouIti[i + 1];
    store.GyogyouKiatu[i] = store.GyogyouKiatu[i + 1];
    store.GyogyouSyurui[i] = store.GyogyouSyurui[i + 1];
  }
  store.GyogyouIti[count - 1] = {};
  store.GyogyouKiatu[count - 1] = 0;
  // A marker left here would be taken for a waiting one by FisheryEntriesInUse once the stored
  // count has dropped to this index.
  store.GyogyouSyurui[count - 1].clear();
}

}  // namespace soraz
