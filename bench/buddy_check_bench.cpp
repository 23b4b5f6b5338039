// The whole check of a full bulletin: the field from a copy of the store,
// then every report against its neighbours and the isobars. The fixture's
// reports are made up and many do not fit (some thirty findings, each
// judged again around it); the winter sample is a real-looking one. The
// check should take no more than twice the map's own computation
// (BM_ComputeAndDrawMap, the same as in pressure_field_bench, here so that
// both are measured in one run on one core). Run with
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/buddy_check.h"
#include "engine/isobars.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "tests/support/bulletin_fixtures.h"

namespace soraz {
namespace {

void BM_BuddyCheckFullBulletin(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  fixtures::LoadFullBulletin(*store);
  for (auto _ : state) {
    auto findings = BuddyCheck(*store);
    benchmark::DoNotOptimize(findings);
  }
}
BENCHMARK(BM_BuddyCheckFullBulletin)->Unit(benchmark::kMicrosecond);

// A winter bulletin as a listener takes it down: nothing in it to find.
void BM_BuddyCheckWinterSample(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  auto bytes = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/WINTER.DAT");
  auto parsed = ParseObservationFile(std::get<std::string>(bytes));
  ApplyObservationFile(*store, std::get<ObservationFileData>(parsed));
  for (auto _ : state) {
    auto findings = BuddyCheck(*store);
    benchmark::DoNotOptimize(findings);
  }
}
BENCHMARK(BM_BuddyCheckWinterSample)->Unit(benchmark::kMicrosecond);

// The same once the map is drawn: the check takes the field the map shows.
void BM_BuddyCheckWinterSampleDrawn(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  auto bytes = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/WINTER.DAT");
  auto parsed = ParseObservationFile(std::get<std::string>(bytes));
  ApplyObservationFile(*store, std::get<ObservationFileData>(parsed));
  ComputePressureField(*store);
  for (auto _ : state) {
    auto findings = BuddyCheck(*store);
    benchmark::DoNotOptimize(findings);
  }
}
BENCHMARK(BM_BuddyCheckWinterSampleDrawn)->Unit(benchmark::kMicrosecond);

void BM_ComputeAndDrawMap(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  fixtures::LoadFullBulletin(*store);
  NullCanvas canvas;
  for (auto _ : state) {
    ComputePressureField(*store);
    DrawIsobars(*store, canvas, store->TouatuKankaku, store->TouatuHanbun);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComputeAndDrawMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace soraz
