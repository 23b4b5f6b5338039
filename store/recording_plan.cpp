/*
 * Names recordings, works out timer waits, rules on starting and stopping, and formats durations.
 * The functions keep no state: the caller passes in the clock, plan, recorder state and free
 * space, and acts on the ruling.
 */
#include "store/recording_plan.h"

#include <cstdio>

namespace soraz {

std::string RecordingFileName(const LocalMinute& start, std::string_view extension,
                              const std::function<bool(const std::string&)>& taken) {
  char stem[32];
  std::snprintf(stem, sizeof stem, "%04d%02d%02d-%02d%02d", start.year, start.month, start.day, start.hour,
                start.minute);
  std::string name = stem + std::string(extension);
  // Ends only once `taken` says no, so it must answer false for some name.
  for (int n = 2; taken(name); ++n) name = stem + ("-" + std::to_string(n)) + std::string(extension);
  return name;
}

int SecondsUntilStart(int now_seconds, int start_minute) {
  const int wait = start_minute * 60 - now_seconds;
  // For 16:00 (57600 s), 57600 gives 0 and 57601 gives -1 + 86400 = 86399.
  return wait >= 0 ? wait : wait + kSecondsPerDay;
}

TimerRuling RuleRecording(int64_t now_ms, const std::optional<TimerPlan>& plan, RecorderState state,
                          int64_t free_bytes) {
  // Comes before the plan test because a recording by hand, with no plan, must also stop on a full
  // disk.
  if (state != RecorderState::Idle && free_bytes < kMinFreeBytes) return {TimerRuling::Stop, StopReason::DiskFull};
  if (!plan) return {};
  if (state == RecorderState::ByTimer && now_ms >= plan->end_ms) return {TimerRuling::Stop, StopReason::TimeUp};
  if (state != RecorderState::Idle || now_ms < plan->start_ms) return {};
  // Tested before Start, so a recording by hand that outlasts the plan leaves it Missed. The
  // answer repeats on each call while the plan stays.
  if (now_ms >= plan->end_ms) return {TimerRuling::Missed};
  return {TimerRuling::Start};
}

std::string ClockText(int64_t ms) {
  // Part seconds are dropped: 59999 ms shows as 00:59.
  const int64_t s = ms > 0 ? ms / 1000 : 0;
  char text[32];
  if (s < 3600)
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
  else
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
  return text;
}

}  // namespace soraz
