/*
 * Checks the pure decisions behind a timed recording: what the file is called, how long to wait
 * for the start, what to do at a given moment, and how a duration is shown. The clock, the plan,
 * the recorder state, the free space and the taken names are passed in as plain values, so no test
 * waits or touches a disk. The tests share no state and can run in any order.
 */
#include "store/recording_plan.h"

#include <gtest/gtest.h>

#include <set>

namespace soraz {
namespace {

TEST(RecordingFileName, IsTheStartMinuteAndNeverATakenName) {
  std::set<std::string> taken;
  // Captures by reference, so the later assignment to taken changes what this same lambda answers.
  auto is_taken = [&](const std::string& name) { return taken.count(name) > 0; };
  EXPECT_EQ(RecordingFileName({2026, 12, 20, 16, 0}, ".ogg", is_taken), "20261220-1600.ogg");
  EXPECT_EQ(RecordingFileName({2027, 1, 5, 9, 7}, ".wav", is_taken), "20270105-0907.wav");
  taken = {"20261220-1600.ogg", "20261220-1600-2.ogg"};
  // The plain name and -2 are both taken, so the count, which starts at 2, goes on to 3.
  EXPECT_EQ(RecordingFileName({2026, 12, 20, 16, 0}, ".ogg", is_taken), "20261220-1600-3.ogg");
  // Another extension is another file.
  EXPECT_EQ(RecordingFileName({2026, 12, 20, 16, 0}, ".wav", is_taken), "20261220-1600.wav");
}

// The clock is in seconds but the start in minutes of the day. At 16:00:00 the wait is 0; one
// second later it is 86400 - 1, as the start has moved to tomorrow.
TEST(SecondsUntilStart, CountsToTodaysStartOrTomorrows) {
  constexpr int k1600 = 16 * 60;
  struct Case {
    int now_seconds;
    int start_minute;
    int wait;
  } cases[] = {
      {15 * 3600 + 59 * 60, k1600, 60},            // a minute before
      {16 * 3600, k1600, 0},                       // on the second
      {16 * 3600 + 1, k1600, kSecondsPerDay - 1},  // just missed: tomorrow
      {0, k1600, 16 * 3600},
      {23 * 3600 + 59 * 60 + 59, 0, 1},  // across midnight
      {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SecondsUntilStart(c.now_seconds, c.start_minute), c.wait) << c.now_seconds << " " << c.start_minute;
}

TEST(RuleRecording, StartsStopsAndMissesByTheClockAndTheDisk) {
  // Milliseconds, 21 minutes apart. The end is exclusive: at kEnd - 1 an idle recorder still
  // starts, at kEnd it has missed.
  constexpr int64_t kStart = 1'000'000'000, kEnd = kStart + 21 * 60000;
  // One byte under the minimum counts as full; exactly the minimum lets a recording go on.
  constexpr int64_t kRoomy = int64_t(1) << 40, kFull = kMinFreeBytes - 1;
  const std::optional<TimerPlan> plan = TimerPlan{kStart, kEnd};
  const std::optional<TimerPlan> none;
  using R = TimerRuling;
  using S = RecorderState;
  struct Case {
    const char* what;
    int64_t now;
    std::optional<TimerPlan> plan;
    S state;
    int64_t free;
    TimerRuling ruling;
  } cases[] = {
      {"waiting", kStart - 1, plan, S::Idle, kRoomy, {}},
      {"on the minute", kStart, plan, S::Idle, kRoomy, {R::Start}},
      {"late, within the time", kEnd - 1, plan, S::Idle, kRoomy, {R::Start}},
      {"the end passed unstarted", kEnd, plan, S::Idle, kRoomy, {R::Missed}},
      {"timer recording goes on", kEnd - 1, plan, S::ByTimer, kRoomy, {}},
      {"timer recording ends", kEnd, plan, S::ByTimer, kRoomy, {R::Stop, StopReason::TimeUp}},
      {"disk full, timer", kStart + 5, plan, S::ByTimer, kFull, {R::Stop, StopReason::DiskFull}},
      {"disk full, by hand", kStart - 5, none, S::ByHand, kFull, {R::Stop, StopReason::DiskFull}},
      {"disk full beats the end", kEnd, plan, S::ByTimer, kFull, {R::Stop, StopReason::DiskFull}},
      {"by hand across the end", kEnd + 5, plan, S::ByHand, kRoomy, {}},
      {"the timer waits for by hand", kStart, plan, S::ByHand, kRoomy, {}},
      {"nothing set", kStart, none, S::Idle, kRoomy, {}},
      {"idle on a full disk: the start says so", kStart, plan, S::Idle, kFull, {R::Start}},
      {"exactly the least free space", kStart, plan, S::ByTimer, kMinFreeBytes, {}},
  };
  for (const Case& c : cases) {
    const TimerRuling r = RuleRecording(c.now, c.plan, c.state, c.free);
    EXPECT_EQ(r.step, c.ruling.step) << c.what;
    // Compared on every row, so a ruling other than Stop must leave the reason at its default.
    EXPECT_EQ(r.reason, c.ruling.reason) << c.what;
  }
}

// Part seconds are cut off, not rounded (3599999 gives 59:59), negative times show as zero, and
// hours carry no leading zero.
TEST(ClockText, ShowsMinutesAndSecondsAndHoursFromTheFirstHour) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {{0, "00:00"},          {999, "00:00"},        {5000, "00:05"},      {61000, "01:01"},
               {21 * 60000, "21:00"}, {3599999, "59:59"},    {3600000, "1:00:00"}, {3723000, "1:02:03"},
               {-5000, "00:00"},      {36000000, "10:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace soraz
