/*
 * Turns a text of correction steps into a list and carries out one step at a time on the pressure
 * grid and its canvas. Parsing cuts the text into lines, each line into words, and the words into
 * a step, and touches neither store nor canvas, so a faulty script can be refused before anything
 * is changed. Running a step either presses one grid node or redraws the whole map. Steps build on
 * each other through the store, which holds the grid and the isobar interval, so their order
 * matters.
 */
#include "engine/correction_script.h"

#include <charconv>
#include <cstdlib>

#include "engine/correction.h"
#include "engine/pressure_field.h"

namespace soraz {

namespace {

// The words are views into `line`, so they must not outlive the text behind it. Runs of blanks
// yield no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole number of pixels, written plainly ("12", "-3").
std::optional<int> Pixel(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be used up: "12.5" stops at the point and is refused, as is a number too
  // large for int.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A number of hPa as strtod reads it, the whole word.
std::optional<double> Hpa(std::string_view word) {
  // strtod needs a terminating zero, which a view into the script does not promise, hence the
  // copy.
  const std::string text(word);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return value;
}

std::string Quote(std::string_view word) { return "\"" + std::string(word) + "\""; }

// One line's step; nullopt with `error` set when it is wrong, nullopt with
// `error` empty when it holds none.
std::optional<CorrectionStep> StepOf(std::string_view line, int number, std::string& error) {
  const std::size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  // A CRLF line still ends in '\r' here, which would otherwise stick to the last word and turn
  // "20" into a bad pixel.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return std::nullopt;
  CorrectionStep step;
  step.line = number;
  const std::string_view verb = w[0];
  // `count` includes the verb itself. This test must come before any w[1] or later is read, which
  // the && and the early returns below ensure.
  auto expect = [&](std::size_t count, const char* form) {
    if (w.size() == count) return true;
    error = std::string("\"") + std::string(verb) + "\" is written \"" + form + "\"";
    return false;
  };
  auto pixels = [&](std::size_t at) {
    const std::optional<int> x = Pixel(w[at]), y = Pixel(w[at + 1]);
    if (!x || !y) {
      // Names the first bad word: y is quoted when x was read properly.
      error = "the map pixel " + Quote(x ? w[at + 1] : w[at]) + " is not a whole number";
      return false;
    }
    step.x = *x;
    step.y = *y;
    return true;
  };
  if (verb == "query") {
    if (!expect(3, "query X Y") || !pixels(1)) return std::nullopt;
    step.kind = CorrectionStep::Kind::Query;
  } else if (verb == "plus" || verb == "minus") {
    if (!expect(4, verb == "plus" ? "plus L|R X Y" : "minus L|R X Y")) return std::nullopt;
    if (w[1] != "L" && w[1] != "R") {
      error = "the button must be L or R, not " + Quote(w[1]);
      return std::nullopt;
    }
    if (!pixels(2)) return std::nullopt;
    step.kind = verb == "plus" ? CorrectionStep::Kind::Plus : CorrectionStep::Kind::Minus;
    step.left_button = w[1] == "L";
  } else if (verb == "average") {
    if (!expect(1, "average")) return std::nullopt;
    step.kind = CorrectionStep::Kind::Average;
  } else if (verb == "redraw") {
    if (!expect(1, "redraw")) return std::nullopt;
    step.kind = CorrectionStep::Kind::Redraw;
  } else if (verb == "interval") {
    if (!expect(2, "interval HPA")) return std::nullopt;
    const std::optional<double> hpa = Hpa(w[1]);
    if (!hpa || !IsobarIntervalFits(*hpa)) {
      error = "the interval must be a number of hPa from 0.5 to 10, not " + Quote(w[1]);
      return std::nullopt;
    }
    step.kind = CorrectionStep::Kind::Interval;
    step.hpa = *hpa;
  } else {
    error = "unknown step " + Quote(verb) + " (steps: query, plus, minus, average, interval, redraw)";
    return std::nullopt;
  }
  return step;
}

}  // namespace

std::variant<std::vector<CorrectionStep>, CorrectionScriptError> ParseCorrectionScript(std::string_view text) {
  std::vector<CorrectionStep> steps;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string error;
    std::optional<CorrectionStep> step = StepOf(text.substr(start, end - start), number, error);
    if (!error.empty()) return CorrectionScriptError{number, error};
    if (step) steps.push_back(*step);
    start = end + 1;
  }
  return steps;
}

// NaN, which strtod accepts, fails both comparisons and so does not fit.
bool IsobarIntervalFits(double hpa) { return hpa >= 0.5 && hpa <= 10; }

void AverageGridAndRedraw(ObservationStore& store, Canvas& canvas) {
  SmoothGrid(store);
  RedrawMapAndIsobars(store, canvas);
}

void SetIntervalAndRedraw(ObservationStore& store, Canvas& canvas, double hpa) {
  // Set before the redraw, which takes its interval from the store.
  store.SetInterval(hpa);
  RedrawMapAndIsobars(store, canvas);
}

std::optional<int32_t> RunCorrectionStep(ObservationStore& store, Canvas& canvas, const CorrectionStep& step) {
  switch (step.kind) {
    case CorrectionStep::Kind::Query:
      // Any mode but '+' and '-' just reads the node, so the button has no effect here.
      return CorrectAtPoint(store, canvas, '?', step.left_button, step.x, step.y);
    case CorrectionStep::Kind::Plus:
      return CorrectAtPoint(store, canvas, '+', step.left_button, step.x, step.y);
    case CorrectionStep::Kind::Minus:
      return CorrectAtPoint(store, canvas, '-', step.left_button, step.x, step.y);
    case CorrectionStep::Kind::Average:
      AverageGridAndRedraw(store, canvas);
      return std::nullopt;
    case CorrectionStep::Kind::Interval:
      SetIntervalAndRedraw(store, canvas, step.hpa);
      return std::nullopt;
    case CorrectionStep::Kind::Redraw:
      RedrawMapAndIsobars(store, canvas);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace soraz
