// Writing a whole bulletin from its entries, the printed text and the
// spoken script: the largest sample (all 54 stations, nine ships and the
// fishery items), as the practice window and soraz-render --text / --script
// do it.
#include <benchmark/benchmark.h>

#include <string>

#include "store/bulletin_writer.h"
#include "store/file_io.h"
#include "store/spoken_script.h"

namespace {

soraz::ObservationFileData Winter() {
  auto bytes = soraz::ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/WINTER.DAT");
  return std::get<soraz::ObservationFileData>(soraz::ParseObservationFile(std::get<std::string>(bytes)));
}

void BM_BulletinText(benchmark::State& state) {
  const soraz::ObservationFileData entries = Winter();
  for (auto _ : state) {
    std::string text = soraz::BulletinTextOf(soraz::WriteBulletin(entries));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_BulletinText)->Unit(benchmark::kMicrosecond);

void BM_SpokenScript(benchmark::State& state) {
  const soraz::ObservationFileData entries = Winter();
  for (auto _ : state) {
    soraz::SpokenScript script = soraz::SpokenScriptOf(soraz::WriteBulletin(entries));
    benchmark::DoNotOptimize(script);
  }
}
BENCHMARK(BM_SpokenScript)->Unit(benchmark::kMicrosecond);

}  // namespace
