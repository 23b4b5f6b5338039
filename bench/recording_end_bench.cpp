// Closing a recording: the plan reads every page of the file (each page's
// CRC), and runs on the window's thread when a recording ends. Measured on
// a file of a whole broadcast's length: 21 minutes as speech is recorded,
// about 4 KB a second (Vorbis at 22050 Hz, one channel) in pages of half a
// second, closed properly and cut in its last page.
#include <benchmark/benchmark.h>

#include <string>

#include "store/file_io.h"
#include "store/ogg_end.h"

namespace {

void PutLe(std::string& b, std::size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The recorder's header pages (from the tests' fixture), then audio pages
// of the same stream.
std::string Broadcast() {
  const auto fixture = soraz::ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/tests/fixtures/recording-2s.ogg");
  const std::string& bytes = std::get<std::string>(fixture);
  const std::size_t headers = 58 + 3396;  // the two header pages of the fixture
  std::string out = bytes.substr(0, headers);
  constexpr int kPages = 21 * 60 * 2;
  constexpr int kSegments = 8;  // 7 × 255 + 215 bytes: one packet per page
  for (int page = 0; page < kPages; ++page) {
    std::string p(27 + kSegments, '\0');
    p.replace(0, 4, "OggS");
    p[5] = page == kPages - 1 ? 4 : 0;
    PutLe(p, 6, uint64_t(page + 1) * 11025, 8);
    PutLe(p, 14,
          uint32_t(uint8_t(bytes[14])) | uint32_t(uint8_t(bytes[15])) << 8 | uint32_t(uint8_t(bytes[16])) << 16 |
              uint32_t(uint8_t(bytes[17])) << 24,
          4);
    PutLe(p, 18, uint32_t(page + 2), 4);
    p[26] = char(kSegments);
    for (int s = 0; s < kSegments - 1; ++s) p[27 + s] = char(255);
    p[27 + kSegments - 1] = char(215);
    p += std::string(7 * 255 + 215, 'x');
    PutLe(p, 22, soraz::OggCrc(p), 4);
    out += p;
  }
  return out;
}

const std::string& Whole() {
  static const std::string whole = Broadcast();
  return whole;
}

// A plan refused would measure the refusal, not the reading.
bool Plans(benchmark::State& state, const std::string& bytes, bool complete) {
  const auto plan = soraz::PlanOggEnd(bytes);
  const auto* end = std::get_if<soraz::OggEnd>(&plan);
  if (end && end->Complete() == complete && end->sound_ms >= 21 * 60 * 1000 - 1000) return true;
  state.SkipWithError("the stream is not planned as a broadcast");
  return false;
}

void BM_PlanOggEndOfAClosedBroadcast(benchmark::State& state) {
  if (!Plans(state, Whole(), true)) return;
  for (auto _ : state) benchmark::DoNotOptimize(soraz::PlanOggEnd(Whole()));
  state.SetBytesProcessed(state.iterations() * int64_t(Whole().size()));
}
BENCHMARK(BM_PlanOggEndOfAClosedBroadcast)->Unit(benchmark::kMillisecond);

void BM_PlanOggEndOfABroadcastCutShort(benchmark::State& state) {
  const std::string cut = Whole().substr(0, Whole().size() - 1000);
  if (!Plans(state, cut, false)) return;
  for (auto _ : state) benchmark::DoNotOptimize(soraz::PlanOggEnd(cut));
  state.SetBytesProcessed(state.iterations() * int64_t(cut.size()));
}
BENCHMARK(BM_PlanOggEndOfABroadcastCutShort)->Unit(benchmark::kMillisecond);

}  // namespace
