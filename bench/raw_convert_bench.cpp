// The two raw picture conversions in memory (the reading and saving around
// them are one whole-file read per input and one atomic save).
#include <benchmark/benchmark.h>

#include <string>

#include "image/raw_convert.h"

namespace {

std::string Noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

void BM_BetaPlanesToBmp(benchmark::State& state) {
  const std::string b = Noise(32000, 1), r = Noise(32000, 2), g = Noise(32000, 3), e = Noise(32000, 4);
  for (auto _ : state) benchmark::DoNotOptimize(soraz::BetaPlanesToBmp({b, r, g, e}));
}
BENCHMARK(BM_BetaPlanesToBmp);

void BM_WeatherSensorToBmp(benchmark::State& state) {
  const std::string file = Noise(320001, 5);
  for (auto _ : state) benchmark::DoNotOptimize(soraz::WeatherSensorToBmp(file));
}
BENCHMARK(BM_WeatherSensorToBmp);

}  // namespace
