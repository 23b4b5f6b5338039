// The rules behind the three entry windows that need no screen: the list row
// texts, what a numeric box makes of its text when the focus leaves it, the
// key filter, and keeping the ship and fishery tables in step with their
// lists. The windows, the observation file code and the tests share them.
//
// Row widths count Shift-JIS bytes; texts are padded with ASCII blanks, never
// cut, so a text longer than its column simply pushes the rest of the row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/observation_store.h"

namespace soraz {

// The direction column of a calm report: three full-width blanks.
inline constexpr std::string_view kCalmDirection = "　　　";

// ---- Row texts -------------------------------------------------------------

// A station row from column texts already chosen: name (right-padded to
// name_width), direction (6), force (3, right-aligned), one blank, weather
// (6), pressure (5, right-aligned), temperature (3, right-aligned).
std::string StationRow(std::string_view name, int name_width, std::string_view direction, std::string_view force,
                       std::string_view weather, std::string_view pressure, std::string_view temperature);

// The row `Tugi` writes for a station: the texts of the controls as they
// stand; the direction gives way to kCalmDirection when the force reads 0,
// the weather is left out when force, pressure and temperature all read 0.
std::string StationRowFromTugi(std::string_view name, std::string_view direction, std::string_view force,
                               std::string_view weather, std::string_view pressure, std::string_view temperature);

// The row of station i rebuilt from the store when the window loads (name
// column 8 wide, list names of the stored codes).
std::string StationRowAtLoad(const ObservationStore& store, int i);

// A ship row: latitude (4), longitude (4), direction (6, kCalmDirection when
// the force reads 0), force (3), one blank, weather (6), pressure (5).
std::string ShipRow(std::string_view latitude, std::string_view longitude, std::string_view direction,
                    std::string_view force, std::string_view weather, std::string_view pressure);
// Report k from the store, in the same layout.
std::string ShipRowAtLoad(const ObservationStore& store, int k);

// The row `Tugi` writes for a fishery item: latitude (4), longitude (4),
// pressure (5; left out for a front), one blank, the kind.
std::string FisheryRowFromTugi(std::string_view latitude, std::string_view longitude, std::string_view pressure,
                               std::string_view kind);
// Item k rebuilt at load: longitude 5 wide, pressure left out when 0.
std::string FisheryRowAtLoad(const ObservationStore& store, int k);
// The row of a continuation marker at entry t: the stored position, five
// blanks for the pressure, one blank, the marker word.
std::string MarkerRow(const ObservationStore& store, int t);

// The pressure a fishery item keeps: none for a front.
int32_t FisheryPressure(std::string_view kind, std::string_view pressure_text);

bool IsMarker(std::string_view kind);

// ---- Numeric boxes ---------------------------------------------------------

struct NumericLimits {
  int32_t lower;
  int32_t upper;
  // "5" -> "1005", "98" -> "998", "12" -> "1012" before the number is read.
  bool pressure_shorthand = false;
  // The temperature box lets "-" through to "9" in code order ("-", ".",
  // "/" and the digits); the others only digits.
  bool signed_keys = false;
};

inline constexpr NumericLimits kHuuryokuLimits{0, 12};
inline constexpr NumericLimits kKiatuLimits{900, 1100, true};
inline constexpr NumericLimits kOndoLimits{-40, 40, false, true};
inline constexpr NumericLimits kHokuiLimits{15, 60};
inline constexpr NumericLimits kToukeiLimits{100, 160};

// Whether a typed character reaches the box; control characters (below 32)
// always do.
bool NumericKeyPasses(char32_t c, const NumericLimits& limits);

struct LeftBox {
  std::string text;  // what the box shows now
  int32_t value;     // the number the scroll bar is to show
};

// The focus leaves a numeric box: an empty box gets mae_text back, the
// pressure shorthand applies, the number is rounded (halves to even) and
// clamped; a clamped box shows the limit's text ("12", "-40", "1100").
LeftBox NumericBoxLeave(std::string_view text, std::string_view mae_text, const NumericLimits& limits);

// ---- Keeping the tables in step with the lists -----------------------------

// Whether the ship and fishery tables and the pressure point list (stations
// 0..TitenSu, then the ships, then the items: TitenSu + ships + items may not
// pass kLastPointIndex) can take `ships` reports and `items` items.
bool PointListHasRoom(const ObservationStore& store, int ships, int items);

// Fishery entries that may be in use: GyogyouSu, and one more when a marker
// waits right behind it. The marker buttons append a row without counting
// it, and the next fishery action counts it; the ship window must leave room
// for it.
int FisheryEntriesInUse(const ObservationStore& store);

// The message that refuses an entry the tables cannot take.
std::string TablesFullMessage(const ObservationStore& store);
inline constexpr std::string_view kTablesFullTitle = "注　意";

// Report k (of `count`) removed: the later reports move up one, so report k
// is always row k of the list; the freed last entry is cleared.
void RemoveShipEntry(ObservationStore& store, int k, int count);
// The same for fishery item k.
void RemoveFisheryEntry(ObservationStore& store, int k, int count);

}  // namespace soraz
