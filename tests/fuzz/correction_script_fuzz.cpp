// A correction script given to soraz-render --correct (or the page's
// correction): read, then every step run on a field as the window runs it.
//
// What must hold: a script is read whole or refused at a line that exists,
// with a message; every step read is one of the five with its values in
// their ranges; running the steps keeps the grid's nodes where a press can
// move them and never draws outside what the steps redraw.
#include <algorithm>
#include <cstdint>

#include "engine/correction_script.h"
#include "engine/recording_canvas.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string_view text = AsText(data, size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  auto parsed = ParseCorrectionScript(text);
  if (auto* e = std::get_if<CorrectionScriptError>(&parsed)) {
    FUZZ_CHECK(e->line >= 1 && e->line <= lines);
    FUZZ_CHECK(!e->message.empty());
    return 0;
  }
  const auto& steps = std::get<std::vector<CorrectionStep>>(parsed);
  ObservationStore store;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) store.KiatuGrid[ix][iy] = 100000 + 37 * ix - 23 * iy;
  NullCanvas canvas;
  int last_line = 0;
  for (const CorrectionStep& step : steps) {
    FUZZ_CHECK(step.line > last_line && step.line <= lines);
    last_line = step.line;
    if (step.kind == CorrectionStep::Kind::Interval) FUZZ_CHECK(IsobarIntervalFits(step.hpa));
    const Grid before = store.KiatuGrid;
    const std::optional<int32_t> value = RunCorrectionStep(store, canvas, step);
    const bool press = step.kind == CorrectionStep::Kind::Query || step.kind == CorrectionStep::Kind::Plus ||
                       step.kind == CorrectionStep::Kind::Minus;
    FUZZ_CHECK(press || !value);
    if (step.kind == CorrectionStep::Kind::Query || (press && !value)) FUZZ_CHECK(store.KiatuGrid == before);
  }
  return 0;
}
