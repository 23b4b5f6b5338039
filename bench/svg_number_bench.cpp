// The SVG's numbers and the Shift-JIS conversion, each beside what it
// replaced: to_chars and printf for the numbers (emscripten's C++ library
// has no to_chars for floats), the C library's iconv for the text.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/svg_canvas.h"
#include "store/text_rules.h"

namespace {

// Coordinates as the map has them: pixels with fractions of every length.
const std::vector<double>& Coordinates() {
  // Built once, on the first call, and shared by the number benchmarks. The fixed seed gives each
  // of them the same values, so their times can be compared.
  static const std::vector<double> values = [] {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> pixels(-20, 660);
    std::vector<double> v;
    // Every fourth value is rounded, so 1024 of the 4096 have no fraction and the writers meet
    // whole numbers too.
    for (int i = 0; i < 4096; ++i) v.push_back(i % 4 == 0 ? std::round(pixels(random)) : pixels(random));
    return v;
  }();
  return values;
}

void BM_WriteSvgNumber(benchmark::State& state) {
  char buffer[soraz::kSvgNumberRoom];
  for (auto _ : state)
    for (double v : Coordinates()) benchmark::DoNotOptimize(soraz::WriteSvgNumber(v, buffer));
  // One iteration formats the whole list, so the count is iterations times 4096 and the reported
  // rate is per number.
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_WriteSvgNumber);

void BM_SvgNumber(benchmark::State& state) {
  for (auto _ : state)
    for (double v : Coordinates()) benchmark::DoNotOptimize(soraz::SvgNumber(v));
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_SvgNumber);

void BM_ToChars(benchmark::State& state) {
  // The longest double in fixed form takes 309 digits, a sign, the point and three decimals, so
  // to_chars cannot run out of room here.
  char buffer[400];
  for (auto _ : state)
    for (double v : Coordinates()) {
      // Three decimals are written and then trimmed: 12.500 becomes 12.5, and 640.000 becomes 640.
      // with its point still there. The point stops the loop, so the zero of 640 itself is kept.
      char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3).ptr;
      while (end[-1] == '0') --end;
      // Only a number whose decimals were all zeros still ends in the point here.
      if (end[-1] == '.') --end;
      benchmark::DoNotOptimize(end);
    }
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_ToChars);

void BM_Snprintf(benchmark::State& state) {
  char buffer[400];
  // Nothing is trimmed, so 12.500 keeps its zeros and the time is that of printf's formatting
  // alone.
  for (auto _ : state)
    for (double v : Coordinates()) benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.3f", v));
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_Snprintf);

std::string Sample() {
  // Binary mode keeps the Shift-JIS bytes and line ends as they are on disc. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(SORAZ_SOURCE_DIR "/samples/WINTER.DAT", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_FromShiftJisTable(benchmark::State& state) {
  const std::string sjis = Sample();
  for (auto _ : state) benchmark::DoNotOptimize(soraz::FromShiftJis(sjis));
  state.SetBytesProcessed(state.iterations() * sjis.size());
}
BENCHMARK(BM_FromShiftJisTable);

void BM_ToShiftJisTable(benchmark::State& state) {
  // The dereference needs a sample that converts. It is done before the loop, so neither the
  // reading nor this first conversion is timed.
  const std::string utf8 = *soraz::FromShiftJis(Sample());
  for (auto _ : state) benchmark::DoNotOptimize(soraz::ToShiftJis(utf8));
  state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_ToShiftJisTable);

// What the conversion cost through iconv, opened for each text as it was.
std::string Iconv(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size(), room = out.size();
  char* dst = out.data();
  iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  // iconv lowers room by each byte it writes, so the difference is the length of the result: 100
  // bytes in give 216 of room, and with 66 left over the text has 150.
  out.resize(out.size() - room);
  return out;
}

void BM_FromShiftJisIconv(benchmark::State& state) {
  const std::string sjis = Sample();
  for (auto _ : state) benchmark::DoNotOptimize(Iconv(sjis, "UTF-8", "CP932"));
  // Counted in bytes of input, as in the table benchmark, so the two rates compare directly.
  state.SetBytesProcessed(state.iterations() * sjis.size());
}
BENCHMARK(BM_FromShiftJisIconv);

void BM_ToShiftJisIconv(benchmark::State& state) {
  const std::string utf8 = *soraz::FromShiftJis(Sample());
  for (auto _ : state) benchmark::DoNotOptimize(Iconv(utf8, "CP932", "UTF-8"));
  state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_ToShiftJisIconv);

}  // namespace
