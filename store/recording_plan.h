// The times of a recording: the file name a recording gets from the moment
// it starts, the wait until a timer recording starts, and how a length of
// time is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// A timer recording as set: from `start_ms` to `end_ms`, local time in
// milliseconds since the epoch.
struct TimerPlan {
  int64_t start_ms = 0;
  int64_t end_ms = 0;
};

enum class RecorderState { Idle, ByHand, ByTimer };

// Below this the recording stops, so the file can still be closed properly
// and stays playable.
inline constexpr int64_t kMinFreeBytes = int64_t(1) << 20;

enum class StopReason { None, TimeUp, DiskFull };

struct TimerRuling {
  enum Step { Nothing, Start, Stop, Missed } step = Nothing;
  StopReason reason = StopReason::None;  // with Stop
  bool operator==(const TimerRuling&) const = default;
};

// What a recording does at `now_ms`, checked a few times a second: a
// recording stops when the disk fills and a timer recording at its end; a
// timer recording starts within its time (also late, for the rest of it)
// and is missed once its end has passed unstarted. A recording by hand is
// never stopped by the clock, and the timer waits for it.
TimerRuling RuleRecording(int64_t now_ms, const std::optional<TimerPlan>& plan, RecorderState state,
                          int64_t free_bytes);

// "12:34" below an hour, "1:02:03" from an hour on; negative times as 0.
std::string ClockText(int64_t ms);

}  // namespace soraz
