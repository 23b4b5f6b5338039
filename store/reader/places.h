// Where a report is: a station of the table by the name the broadcast says,
// or a position in degrees and minutes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soraz::reader {

// The row of the station a folded name (FoldWidth) names: the table's own
// names in any width, and the names of today (kStationAliases).
std::optional<int> StationIndex(std::string_view folded_name);

struct Position {
  double latitude = 0, longitude = 0;
  bool off_map = false;  // south latitude or west longitude
};

enum class PositionResult { None, Ok, Impossible };

// "北緯<degrees>度[<minutes>分]、東経<degrees>度[<minutes>分]" (or south and
// west) at the start of `s`, taken off it when Ok; the comma between them
// may be missing. Impossible for minutes of 60 or more, or beyond 90 and
// 180 degrees.
PositionResult EatPosition(std::string_view& s, Position& p);

std::string PositionText(int32_t latitude, int32_t longitude);

}  // namespace soraz::reader
