// The bulletin model's steps as the listener meets them: one entry, one
// undo and one redo of a full bulletin with a long history behind it, and
// the saved-file store the check judges. Run with
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "store/bulletin_model.h"
#include "tests/support/bulletin_fixtures.h"

namespace soraz {
namespace {

// The full bulletin with the crowded one's ships, and a history as long as
// the model keeps: every undo and redo copies lists of that size.
std::unique_ptr<BulletinModel> LongSession(ObservationStore& store) {
  fixtures::LoadCrowdedBulletin(store);
  auto model = std::make_unique<BulletinModel>(store);
  for (int i = 0; i < BulletinModel::kUndoSteps; ++i) {
    StationReport r = model->stations()[i % kStationCount].report;
    r.pressure += 1;
    model->PutStation(i % kStationCount, r, "row of a station after a correction");
  }
  return model;
}

void BM_UndoStep(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  auto model = LongSession(*store);
  for (auto _ : state) {
    model->Undo();
    model->Redo();
  }
  // Two steps an iteration.
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMicrosecond);

void BM_PutStation(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  auto model = LongSession(*store);
  int i = 0;
  for (auto _ : state) {
    StationReport r = model->stations()[i].report;
    r.temperature ^= 1;
    model->PutStation(i, r, "row of a station after a correction");
    i = (i + 1) % kStationCount;
  }
}
BENCHMARK(BM_PutStation)->Unit(benchmark::kMicrosecond);

void BM_StoreAsSaved(benchmark::State& state) {
  auto store = std::make_unique<ObservationStore>();
  auto model = LongSession(*store);
  for (auto _ : state) {
    auto saved = std::make_unique<ObservationStore>(StoreAsSaved(*model));
    benchmark::DoNotOptimize(saved);
  }
}
BENCHMARK(BM_StoreAsSaved)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace soraz
