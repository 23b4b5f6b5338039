// The correction script: every step as it is written, and every wrong line
// named by its number.
#include "engine/correction_script.h"

#include <gtest/gtest.h>

#include "engine/correction.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"

namespace soraz {
namespace {

using Kind = CorrectionStep::Kind;

TEST(CorrectionScript, EachStepReadsAsWrittenInAnyLayout) {
  struct Case {
    const char* text;
    std::vector<CorrectionStep> steps;
  };
  const Case cases[] = {
      {"query 7 9", {{Kind::Query, 1, true, 7, 9, 0}}},
      {"plus L 160 96\nplus R 0 400\n", {{Kind::Plus, 1, true, 160, 96, 0}, {Kind::Plus, 2, false, 0, 400, 0}}},
      {"minus R -8 401\r\nminus L 3 4\r\n", {{Kind::Minus, 1, false, -8, 401, 0}, {Kind::Minus, 2, true, 3, 4, 0}}},
      {"# only a comment\n\n   \n\taverage\t# smooth\ninterval 0.5\ninterval 10",
       {{Kind::Average, 4, true, 0, 0, 0}, {Kind::Interval, 5, true, 0, 0, 0.5}, {Kind::Interval, 6, true, 0, 0, 10}}},
      {"  query\t 1   2  ", {{Kind::Query, 1, true, 1, 2, 0}}},
      {"redraw\n", {{Kind::Redraw, 1, true, 0, 0, 0}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseCorrectionScript(c.text);
    // The message is fetched only when the assertion fails, which is when the variant holds the
    // error; on success std::get for the error would throw.
    ASSERT_TRUE(std::holds_alternative<std::vector<CorrectionStep>>(parsed))
        << std::get<CorrectionScriptError>(parsed).message;
    const auto& steps = std::get<std::vector<CorrectionStep>>(parsed);
    ASSERT_EQ(steps.size(), c.steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, c.steps[i].kind);
      EXPECT_EQ(steps[i].line, c.steps[i].line);
      EXPECT_EQ(steps[i].x, c.steps[i].x);
      EXPECT_EQ(steps[i].y, c.steps[i].y);
      EXPECT_EQ(steps[i].hpa, c.steps[i].hpa);
      // Only plus and minus name a button in the script. For the other kinds the value in the
      // table is a filler and is not compared.
      if (c.steps[i].kind == Kind::Plus || c.steps[i].kind == Kind::Minus) {
        EXPECT_EQ(steps[i].left_button, c.steps[i].left_button);
      }
    }
  }
}

TEST(CorrectionScript, AWrongLineIsNamedByItsNumber) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  // The intervals 0.4 and 10.5 lie just outside the limits, whose ends 0.5 and 10 are accepted in
  // the test above. 99999999999 is all digits but too large for 32 bits, and is refused with the
  // same words as a text that is no number.
  const Case cases[] = {
      {"pluss L 1 2", 1, "unknown step \"pluss\""},
      {"query 1 2\nquery 1", 2, "\"query X Y\""},
      {"query 1 2 3", 1, "\"query X Y\""},
      {"\n\nplus X 1 2", 3, "L or R, not \"X\""},
      {"plus l 1 2", 1, "L or R, not \"l\""},
      {"minus L 1.5 2", 1, "\"1.5\" is not a whole number"},
      {"minus L 1 y", 1, "\"y\" is not a whole number"},
      {"query 99999999999 1", 1, "\"99999999999\" is not a whole number"},
      {"query +1 2", 1, "\"+1\" is not a whole number"},
      {"average now", 1, "\"average\""},
      {"redraw 1", 1, "\"redraw\""},
      {"interval", 1, "\"interval HPA\""},
      {"interval 0.4", 1, "from 0.5 to 10, not \"0.4\""},
      {"interval 10.5", 1, "not \"10.5\""},
      {"interval 2hPa", 1, "not \"2hPa\""},
      {"interval nan", 1, "not \"nan\""},
      {"interval 不明", 1, "not \"不明\""},
      {"QUERY 1 2", 1, "unknown step"},
      {"query\u30001 2", 1, "unknown step"},  // a full-width blank is no separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseCorrectionScript(c.text);
    ASSERT_TRUE(std::holds_alternative<CorrectionScriptError>(parsed));
    const auto& e = std::get<CorrectionScriptError>(parsed);
    EXPECT_EQ(e.line, c.line);
    EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
  }
}

// Flattens each primitive to its kind, four coordinates and colour, so that two drawings compare
// as plain lists, order included, and a mismatch prints readably. Text and stroke are not part of
// a line.
std::vector<std::string> Drawn(const RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const Primitive& p : c.primitives)
    out.push_back(std::to_string(static_cast<int>(p.kind)) + " " + std::to_string(p.a) + " " + std::to_string(p.b) +
                  " " + std::to_string(p.c) + " " + std::to_string(p.d) + " " + std::to_string(p.colour));
  return out;
}

// Each step does what its button or press does, on the grid and the canvas.
TEST(CorrectionScript, AStepIsItsButtonOrPress) {
  // The grid is in hundredths of a hPa and slopes evenly along both axes. Node 12, 12 would be
  // 100000 + 480 + 300 = 100780; the extra 600 raises it to 101380 and breaks the slope, which
  // gives the averaging a peak to work on.
  ObservationStore s;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = 100000 + 40 * ix + 25 * iy;
  s.KiatuGrid[12][12] += 600;
  struct Case {
    CorrectionStep step;
    char mode;  // 0: not a press
    bool changes_grid, draws;
  };
  // The last two flags say whether the step alters the grid and whether it draws. A query does
  // neither, a new interval only draws, and a plus at x = 401 leaves both alone although its mode
  // is a press.
  const Case cases[] = {
      {{Kind::Query, 1, true, 165, 90, 0}, '?', false, false}, {{Kind::Plus, 1, true, 165, 90, 0}, '+', true, true},
      {{Kind::Plus, 1, false, 165, 90, 0}, '+', true, true},   {{Kind::Minus, 1, true, 30, 300, 0}, '-', true, true},
      {{Kind::Minus, 1, false, 30, 300, 0}, '-', true, true},  {{Kind::Plus, 1, true, 401, 3, 0}, '+', false, false},
      {{Kind::Average, 1, true, 0, 0, 0}, 0, true, true},      {{Kind::Interval, 1, true, 0, 0, 3}, 0, false, true},
      {{Kind::Redraw, 1, true, 0, 0, 0}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.step.kind) << " at " << c.step.x << ", " << c.step.y);
    // Both runs start from equal copies, and s itself stays unchanged so that the checks at the
    // end can tell whether the grid moved.
    ObservationStore by_step = s, by_hand = s;
    RecordingCanvas step_canvas, hand_canvas;
    // For a step that is no press, want stays empty, so the step must return no value either.
    const std::optional<int32_t> got = RunCorrectionStep(by_step, step_canvas, c.step);
    std::optional<int32_t> want;
    if (c.mode) {
      want = CorrectAtPoint(by_hand, hand_canvas, c.mode, c.step.left_button, c.step.x, c.step.y);
    } else if (c.step.kind == Kind::Average) {
      // Smoothing comes before the redraw, or the isobars would be those of the old grid.
      SmoothGrid(by_hand);
      RedrawMapAndIsobars(by_hand, hand_canvas);
    } else if (c.step.kind == Kind::Interval) {
      // The interval is likewise set first, since the redraw takes it from the store. The 3
      // checked below is the hPa of the single interval case in the table.
      by_hand.SetInterval(c.step.hpa);
      RedrawMapAndIsobars(by_hand, hand_canvas);
      EXPECT_EQ(by_step.IntervalHpa(), 3);
    } else {
      RedrawMapAndIsobars(by_hand, hand_canvas);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(by_step.KiatuGrid, by_hand.KiatuGrid);
    EXPECT_EQ(Drawn(step_canvas), Drawn(hand_canvas));
    // Agreement with the run by hand would also hold if both did nothing, so the change is
    // measured against the starting grid too, and the canvas is checked for having been drawn on.
    EXPECT_EQ(by_step.KiatuGrid != s.KiatuGrid, c.changes_grid);
    EXPECT_EQ(!step_canvas.primitives.empty(), c.draws);
  }
}

}  // namespace
}  // namespace soraz
