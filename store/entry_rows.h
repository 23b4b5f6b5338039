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

#include "store/observation_entry.h"
#include "store/observation_store.h"

namespace soraz {

// The direction column of a calm report: three full-width blanks.
inline constexpr std::string_view kCalmDirection = "　　　";

// ---- Row texts -------------------------------------------------------------

// One layout for each list's rows, however the report came (typed, read
// from a file or a bulletin text, restored, rebuilt when a window opens), so
// the columns of a list line up whatever filled it. Columns in Shift-JIS
// bytes, numbers right-aligned, a blank between any two numbers:
// station: name (kStationNameColumn), direction (6; kCalmDirection when the
//   force is 0), force (3), blank, weather (6; none when nothing is
//   reported), pressure (5; blank for a station that reports none), blank,
//   temperature (3);
// ship: latitude (4), longitude (4), direction (6, calm as above), force
//   (3), blank, weather (6), pressure (5);
// fishery: latitude (4), longitude (4), pressure (5; blank for a front, a
//   marker or none given), blank, the kind.
inline constexpr int kStationNameColumn = 10;

std::string StationRow(std::string_view name, const StationReport& report);
std::string ShipRow(const ShipReport& report);
std::string FisheryRow(std::string_view kind, int32_t latitude, int32_t longitude, int32_t pressure);

// The rows of station i, ship k and item k as the store holds them (empty
// outside the tables).
std::string StationRowAtLoad(const ObservationStore& store, int i);
std::string ShipRowAtLoad(const ObservationStore& store, int k);
std::string FisheryRowAtLoad(const ObservationStore& store, int k);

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
