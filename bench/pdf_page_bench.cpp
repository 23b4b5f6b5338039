// The renderer's PDF page of the winter sample in the process, in parts:
// the page's numbers beside printf's, the drawing into the content stream,
// the whole file (font subset, compression, cross-reference table).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chart_page.h"
#include "engine/recording_canvas.h"
#include "render/pdf_canvas.h"
#include "render/pdf_number.h"
#include "render/render.h"

namespace {

// Coordinates as the page has them: points with fractions of every length.
const std::vector<double>& Coordinates() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> points(-10, 800);
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i) v.push_back(points(random));
    return v;
  }();
  return values;
}

// The loop makes the text of the same 4096 numbers as BM_SnprintfNumber, each followed by a blank,
// so the two times can be set side by side.
void BM_AppendPdfNumber(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    // One string serves every iteration. In practice clear() keeps its buffer, so once the string
    // has grown the loop measures formatting and not allocation.
    out.clear();
    for (double v : Coordinates()) soraz::AppendPdfNumber(out, v), out += ' ';
    benchmark::DoNotOptimize(out.data());
  }
  // Counted in numbers, 4096 an iteration, so the reported rate is per number and not per page of
  // them.
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_AppendPdfNumber);

// What printf would cost for the same text.
void BM_SnprintfNumber(benchmark::State& state) {
  std::string out;
  char buffer[64];
  for (auto _ : state) {
    out.clear();
    for (double v : Coordinates()) {
      // Three decimals, then the zeros at the end are cut: "12.500" has n = 6 and ends as "12.5"
      // with n = 4. The longest value here, such as "799.999", is far below the buffer's 64 bytes.
      int n = std::snprintf(buffer, sizeof buffer, "%.3f", v);
      while (buffer[n - 1] == '0') --n;
      // A whole number loses its point too: "100.000" is cut to "100." and then to "100". The
      // point stops the loop above, so the zeros of the number itself stay.
      if (buffer[n - 1] == '.') --n;
      out.append(buffer, static_cast<std::size_t>(n));
      out += ' ';
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * Coordinates().size());
}
BENCHMARK(BM_SnprintfNumber);

// The winter sample as the renderer has it when it makes the page: the
// store after the engine's steps, and the map's primitives.
struct Drawn {
  soraz::ObservationStore store;
  std::vector<soraz::Primitive> primitives;
};

// Takes the place of the renderer's picture. The map is drawn into a recording canvas, and the
// request for a PDF copies the store and the recorded primitives into `drawn_` instead of making a
// page. The Drawn must outlive the Keeper, which holds only a reference to it.
class Keeper : public soraz::Picture {
 public:
  explicit Keeper(Drawn& drawn) : drawn_(drawn) {}
  soraz::Canvas& Surface() override { return kept_; }
  std::optional<std::string> Png() override { return std::nullopt; }
  std::optional<std::string> Pdf(const soraz::ObservationStore& store, const std::string&, std::string&) override {
    drawn_.store = store;
    drawn_.primitives = kept_.primitives;
    // Only the opening bytes of a PDF: the page itself is what the benchmarks below make and
    // measure.
    return std::string("%PDF-");
  }

 private:
  Drawn& drawn_;
  soraz::RecordingCanvas kept_;
};

const Drawn& Winter() {
  // The renderer runs once, at the first call, and the later benchmarks share its result. The
  // factory passed to it binds the Keeper to `d`, so `d` must be filled before the lambda returns
  // it.
  static const Drawn drawn = [] {
    Drawn d;
    std::ostringstream out, err;
    soraz::RenderMain({"--pdf", "/dev/null", SORAZ_SOURCE_DIR "/samples/WINTER.DAT"}, out, err,
                      [&](std::ostream&) { return std::make_unique<Keeper>(d); });
    return d;
  }();
  return drawn;
}

const soraz::TrueTypeFont& Font() {
  static const std::unique_ptr<soraz::TrueTypeFont> font = [] {
    std::string why;
    auto f = soraz::TrueTypeFont::Open(soraz::LabelFontFile(), why);
    if (!f) std::fprintf(stderr, "pdf_page_bench: %s\n", why.c_str());
    return f;
  }();
  return *font;
}

soraz::ChartPageSetup Setup() {
  soraz::ChartPageSetup setup;
  // The margin is taken off on both sides, so the drawing area and the margins together make up
  // the page.
  setup.width = soraz::kPdfPageWidth - 2 * soraz::kPdfMargin;
  setup.height = soraz::kPdfPageHeight - 2 * soraz::kPdfMargin;
  setup.title = "1月5日 18時";
  return setup;
}

void BM_PageContent(benchmark::State& state) {
  // The sample and the setup are made before the loop, so rendering the map is not part of the
  // time.
  const Drawn& d = Winter();
  const soraz::ChartPageSetup setup = Setup();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new canvas for each iteration, so every content stream starts empty and the sizes do not
    // add up.
    soraz::PdfCanvas page(Font(), soraz::kPdfPageWidth, soraz::kPdfPageHeight, soraz::kPdfMargin, setup.width,
                          setup.height);
    soraz::DrawChartPage(
        d.store, setup, [&](soraz::Canvas& map) { soraz::Replay(d.primitives, map); }, page);
    bytes = page.Content().size();
    benchmark::DoNotOptimize(bytes);
  }
  // The size of the last iteration's stream, not a sum over the iterations.
  state.counters["content_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageContent)->Unit(benchmark::kMicrosecond);

void BM_PageFile(benchmark::State& state) {
  const Drawn& d = Winter();
  std::string why;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = soraz::ChartPagePdf(
        d.store, "1月5日 18時", [&](soraz::Canvas& map) { soraz::Replay(d.primitives, map); }, why);
    // No PDF gives 0, so a failed page shows in the file_bytes counter.
    bytes = pdf ? pdf->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageFile)->Unit(benchmark::kMicrosecond);

void BM_FontSubset(benchmark::State& state) {
  const soraz::TrueTypeFont& font = Font();
  // One flag per glyph number. The marks are set once before the loop, which leaves only Subset in
  // the time.
  std::vector<bool> used(static_cast<std::size_t>(font.GlyphCount()), false);
  // The glyphs of the winter page's text: about 160.
  for (char32_t c :
       soraz::CodePoints("天気図 1月5日 18時 地点風向風力天気気圧気温石垣島那覇南大東島名瀬鹿児島福江厳原足摺岬"
                         "室戸岬松山浜田西郷大阪潮岬八丈島大島御前崎銚子前橋小名浜輪島相川仙台宮古秋田函館"
                         "根室寿都稚内北東南西くもり晴れ雪みぞれ快晴雨0123456789-"))
    used[font.GlyphOf(c)] = true;
  for (auto _ : state) benchmark::DoNotOptimize(font.Subset(used).size());
}
BENCHMARK(BM_FontSubset)->Unit(benchmark::kMicrosecond);

}  // namespace
