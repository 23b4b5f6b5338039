// The hand correction as a script, for soraz-render and the browser edition:
// one step a line, each what a button or a press of the correction window
// does.
//
//   query X Y          a press at map pixel (X, Y) in the mode of 気圧？
//   plus L|R X Y       a press of the left or right button in the mode of 気圧＋
//   minus L|R X Y      the same in the mode of 気圧－
//   average            データの平均
//   redraw             等圧線を描く: the whole map afresh from the grid
//   interval HPA       間隔, answered HPA (0.5 to 10)
//
// Blank lines and everything from a "#" are left alone; words are separated
// by blanks or tabs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

struct CorrectionStep {
  enum class Kind { Query, Plus, Minus, Average, Interval, Redraw };
  Kind kind = Kind::Query;
  int line = 0;  // from 1
  bool left_button = true;
  int x = 0, y = 0;
  double hpa = 0;
};

struct CorrectionScriptError {
  int line;             // from 1
  std::string message;  // plain English, without the line number
};

// Every step of the script, or the first line that is wrong.
std::variant<std::vector<CorrectionStep>, CorrectionScriptError> ParseCorrectionScript(std::string_view text);

// Whether an answer of the interval question is one the isobars can be drawn
// at: 0.5 to 10 hPa.
bool IsobarIntervalFits(double hpa);

// データの平均 of the correction window: the grid smoothed, then the whole map
// afresh from it.
void AverageGridAndRedraw(ObservationStore& store, Canvas& canvas);

// 間隔 once answered with a fitting interval: set, then the whole map afresh.
void SetIntervalAndRedraw(ObservationStore& store, Canvas& canvas, double hpa);

// Runs one step as the window runs its button or press. For a press, the
// node's value afterwards (hundredths of hPa) as the window shows it, or
// nullopt when the press missed the grid; nullopt for the others.
std::optional<int32_t> RunCorrectionStep(ObservationStore& store, Canvas& canvas, const CorrectionStep& step);

}  // namespace soraz
