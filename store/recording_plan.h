// The times of a recording: the file name a recording gets from the moment
// it starts, the wait until a timer recording starts, and how a length of
// time is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace soraz {

struct LocalMinute {
  int year, month, day, hour, minute;
};

// "20261220-1600" + extension (".ogg"); when that name is taken, "-2",
// "-3", ... go before the extension, so a second recording in the same
// minute never replaces the first.
std::string RecordingFileName(const LocalMinute& start, std::string_view extension,
                              const std::function<bool(const std::string&)>& taken);

inline constexpr int kSecondsPerDay = 24 * 60 * 60;

// Seconds from `now_seconds` (since local midnight) to the next start at
// `start_minute` (minutes since midnight): 0 within the start minute's first
// second, and the next day's start once that second has passed.
int SecondsUntilStart(int now_seconds, int start_minute);

// "12:34" below an hour, "1:02:03" from an hour on; negative times as 0.
std::string ClockText(int64_t ms);

}  // namespace soraz
