// The isobar command's work for one map: the pressure field from a full
// bulletin, then the isobars and labels. Run with
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/isobars.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "tests/support/bulletin_fixtures.h"

namespace soraz {
namespace {

// Each benchmark loads a store of its own, so a field computed in one is never found ready in
// another.
std::unique_ptr<ObservationStore> FullBulletin() {
  auto store = std::make_unique<ObservationStore>();
  fixtures::LoadFullBulletin(*store);
  return store;
}

void BM_ComputePressureField(benchmark::State& state) {
  auto store = FullBulletin();
  for (auto _ : state) {
    FieldResult result = ComputePressureField(*store);
    benchmark::DoNotOptimize(result);
    // The grid is written into the store besides the returned result, so both are marked as used;
    // otherwise the compiler might drop work nobody reads.
    benchmark::DoNotOptimize(store->KiatuGrid);
  }
}
BENCHMARK(BM_ComputePressureField);

// 99 reports whose fill leaves inner holes (see LoadCrowdedBulletin).
void BM_ComputePressureFieldCrowded(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  fixtures::LoadCrowdedBulletin(*store);
  for (auto _ : state) {
    FieldResult result = ComputePressureField(*store);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(store->KiatuGrid);
  }
}
BENCHMARK(BM_ComputePressureFieldCrowded);

void BM_DrawIsobars(benchmark::State& state) {
  auto store = FullBulletin();
  // The isobars are drawn from the field held in the store, so it must be computed first. Doing it
  // once before the loop keeps it out of the timing.
  ComputePressureField(*store);
  NullCanvas canvas;
  for (auto _ : state) {
    DrawIsobars(*store, canvas, store->TouatuKankaku, store->TouatuHanbun);
    // Drawing returns nothing to hold on to, so this makes the compiler treat memory as read and
    // finish its pending writes.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawIsobars);

// Computes the field again before each drawing, so one iteration is the whole work for a map.
void BM_ComputeAndDrawMap(benchmark::State& state) {
  auto store = FullBulletin();
  NullCanvas canvas;
  for (auto _ : state) {
    ComputePressureField(*store);
    DrawIsobars(*store, canvas, store->TouatuKankaku, store->TouatuHanbun);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComputeAndDrawMap);

}  // namespace
}  // namespace soraz
