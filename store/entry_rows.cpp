/*
 * Lays out the list rows of stations, ships and fishery items, settles the number a numeric box
 * holds, and deletes entries from the ship and fishery tables. Rows come by two routes, from the
 * texts in the controls or from values in the store, and station and ship rows treat force 0 alike
 * on both. The store is passed in by the caller, and only the two removal functions change it.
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
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a full-width digit
  // counts once although it takes three bytes.
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string StationRow(std::string_view name, int name_width, std::string_view direction, std::string_view force,
                       std::string_view weather, std::string_view pressure, std::string_view temperature) {
  return PadRight(name, name_width) + PadRight(direction, 6) + PadLeft(force, 3) + " " + PadRight(weather, 6) +
         PadLeft(pressure, 5) + PadLeft(temperature, 3);
}

std::string StationRowFromTugi(std::string_view name, std::string_view direction, std::string_view force,
                               std::string_view weather, std::string_view pressure, std::string_view temperature) {
  const bool calm = LeadingInteger(force) == 0;
  // Force 0 alone is not a missing report: with pressure 1012 the row is calm but keeps its
  // weather.
  const bool no_report = calm && LeadingInteger(pressure) == 0 && LeadingInteger(temperature) == 0;
  return StationRow(name, 10, calm ? kCalmDirection : direction, force, no_report ? std::string_view() : weather,
                    pressure, temperature);
}

std::string StationRowAtLoad(const ObservationStore& store, int i) {
  if (!Valid(i)) return std::string();
  const auto& d = store.TenkiData[i];
  const bool calm = d[field::kForce] == 0;
  const bool no_report = calm && d[field::kPressure] == 0 && d[field::kTemperature] == 0;
  return StationRow(store.TitenMei[i], 8, calm ? kCalmDirection : DirectionName(d[field::kDirection]),
                    ShortNumber(d[field::kForce]), no_report ? std::string_view() : WeatherName(d[field::kWeather]),
                    ShortNumber(d[field::kPressure]), ShortNumber(d[field::kTemperature]));
}

std::string ShipRow(std::string_view latitude, std::string_view longitude, std::string_view direction,
                    std::string_view force, std::string_view weather, std::string_view pressure) {
  // Unlike a station, a ship keeps its weather text even when force and pressure both read 0.
  const bool calm = LeadingInteger(force) == 0;
  return PadLeft(latitude, 4) + PadLeft(longitude, 4) + PadRight(calm ? kCalmDirection : direction, 6) +
         PadLeft(force, 3) + " " + PadRight(weather, 6) + PadLeft(pressure, 5);
}

std::string ShipRowAtLoad(const ObservationStore& store, int k) {
  if (!Valid(k)) return std::string();
  const auto& d = store.SenpakuData[k];
  return ShipRow(ShortNumber(store.SenpakuIti[k][field::kLatitude]),
                 ShortNumber(store.SenpakuIti[k][field::kLongitude]), DirectionName(d[field::kDirection]),
                 ShortNumber(d[field::kForce]), WeatherName(d[field::kWeather]), ShortNumber(d[field::kPressure]));
}

std::string FisheryRowFromTugi(std::string_view latitude, std::string_view longitude, std::string_view pressure,
                               std::string_view kind) {
  return PadLeft(latitude, 4) + PadLeft(longitude, 4) + PadLeft(IsFront(kind) ? std::string_view() : pressure, 5) +
         " " + std::string(kind);
}

std::string FisheryRowAtLoad(const ObservationStore& store, int k) {
  if (!Valid(k)) return std::string();
  const int32_t p = store.GyogyouKiatu[k];
  // Pressure 0 stands for none, the value FisheryPressure gives a front, and shows as five blanks.
  return PadLeft(ShortNumber(store.GyogyouIti[k][field::kLatitude]), 4) +
         PadLeft(ShortNumber(store.GyogyouIti[k][field::kLongitude]), 5) +
         PadLeft(p == 0 ? std::string() : ShortNumber(p), 5) + " " + store.GyogyouSyurui[k];
}

std::string MarkerRow(const ObservationStore& store, int t) {
  if (!Valid(t)) return std::string();
  return PadLeft(ShortNumber(store.GyogyouIti[t][field::kLatitude]), 4) +
         PadLeft(ShortNumber(store.GyogyouIti[t][field::kLongitude]), 4) + std::string(5, ' ') + " " +
         store.GyogyouSyurui[t];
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
  // The text put back from mae_text runs through the same shorthand and limits as typed text.
  std::string t(text.empty() ? mae_text : text);
  if (limits.pressure_shorthand) {
    const int length = CharacterCount(t);
    if (length == 1) {
      t = "100" + t;
    } else if (length == 2) {
      // 81 to 99 become 981 to 999, while 80 becomes 1080 and "05" becomes 1005. Three or more
      // characters are taken as the full pressure.
      t = (LeadingNumber(t) > 80 ? "9" : "10") + t;
    }
  }
  // The limits apply to the rounded number, and text within them stays as typed: "40.4" in the
  // temperature box gives the value 40 but is still shown as "40.4".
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
  return ships <= kCapacity && items <= kCapacity && store.TitenSu + ships + items <= kLastPointIndex;
}

int FisheryEntriesInUse(const ObservationStore& store) {
  // A negative count is taken as 0. The capacity test must come before the marker is read, since a
  // full table has no entry n. With GyogyouSu 3 and a marker in entry 3 the result is 4.
  const int n = std::max<int>(store.GyogyouSu, 0);
  return n < kCapacity && IsMarker(store.GyogyouSyurui[n]) ? n + 1 : n;
}

std::string TablesFullMessage(const ObservationStore& store) {
  // This is the total for both tables together, not the number still free.
  const int room = std::max(0, kLastPointIndex - store.TitenSu);
  return "これ以上は入力できません。\r\n船舶の報告と漁業気象は、あわせて " + std::to_string(room) +
         " 件までです。\r\nいらない行を「削除」してから入力してください。";
}

void RemoveShipEntry(ObservationStore& store, int k, int count) {
  count = std::min(count, kCapacity);
  if (k < 0 || k >= count) return;
  // With count 4 and k 1, entries 2 and 3 move to 1 and 2, and entry 3 is then cleared. No count
  // in the store is changed here.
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
  // The three arrays move together, or an item would take its neighbour's pressure or kind.
  // Entries from index count onwards stay where they are, so count has to include a marker waiting
  // behind GyogyouSu if it is to move up too.
  for (int i = k; i + 1 < count; ++i) {
    store.GyogyouIti[i] = store.GyogyouIti[i + 1];
    store.GyogyouKiatu[i] = store.GyogyouKiatu[i + 1];
    store.GyogyouSyurui[i] = store.GyogyouSyurui[i + 1];
  }
  store.GyogyouIti[count - 1] = {};
  store.GyogyouKiatu[count - 1] = 0;
  store.GyogyouSyurui[count - 1].clear();
}

}  // namespace soraz
