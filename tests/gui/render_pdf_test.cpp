// soraz-render --pdf: an A4 page in landscape whose text a PDF reader finds
// (every station that reported a pressure, by its printed name, in the
// order of the broadcast, with its pressure), its font embedded, and whose
// drawing is the one cairo's PDF writer made of the same primitives.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/chart_page.h"
#include "engine/recording_canvas.h"
#include "render/cairo_canvas.h"
#include "render/cairo_picture.h"
#include "render/render.h"
#include "render/render_options.h"
#include "store/bulletin_text.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "support/picture_match.h"
#include "support/render_run.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

const std::string kSource = SORAZ_SOURCE_DIR;

// What a command of poppler-utils prints about the file.
std::string Poppler(const std::string& command, const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen((command + " '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// The entries of the input as the renderer reads them.
ObservationStore StoreOf(const std::string& input) {
  ObservationStore store;
  auto bytes = ReadWholeFile(input);
  const std::string& content = std::get<std::string>(bytes);
  if (IsBulletinText(input)) {
    ApplyBulletinText(store, ParseBulletinText(content));
  } else {
    auto data = ParseObservationFile(content);
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
  }
  return store;
}

// The page as cairo's PDF writer drew it (the renderer's page before it had
// a writer of its own), from the same primitives through the cairo canvas.
std::string CairoPage(const ObservationStore& store, const std::string& title,
                      const std::function<void(Canvas&)>& draw_map) {
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &pdf, kPdfPageWidth, kPdfPageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, kPdfMargin, kPdfMargin);
  ChartPageSetup setup;
  setup.width = kPdfPageWidth - 2 * kPdfMargin;
  setup.height = kPdfPageHeight - 2 * kPdfMargin;
  setup.title = title;
  {
    CairoCanvas page(cr, CairoCanvas::Mode::Vector, setup.width, setup.height);
    DrawChartPage(store, setup, draw_map, page);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pdf;
}

// The renderer's picture, which also writes the page cairo makes of the
// same primitives to `reference`.
class PictureWithReference : public Picture {
 public:
  explicit PictureWithReference(std::string reference) : reference_(std::move(reference)) {}
  Canvas& Surface() override { return kept_; }
  std::optional<std::string> Png() override { return std::nullopt; }
  std::optional<std::string> Pdf(const ObservationStore& store, const std::string& title, std::string& why) override {
    const auto replay = [&](Canvas& map) { Replay(kept_.primitives, map); };
    std::ofstream(reference_, std::ios::binary) << CairoPage(store, title, replay);
    return ChartPagePdf(store, title, replay, why);
  }

 private:
  std::string reference_;
  RecordingCanvas kept_;
};

class RenderPdfTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // The page of `input` as pdftoppm shows it at 100 dpi, and cairo's of the
  // same drawing beside it.
  struct Pages {
    QImage ours, cairo;
  };
  Pages Drawn(const std::string& input, const std::string& style, const std::vector<std::string>& more = {}) {
    const std::string ours = Path("ours.pdf"), cairo = Path("cairo.pdf");
    std::vector<std::string> args = {"--pdf", ours, "--title", "1月5日 18時", "--style", style};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(kSource + "/" + input);
    std::ostringstream o, e;
    const int status =
        RenderMain(args, o, e, [&](std::ostream&) { return std::make_unique<PictureWithReference>(cairo); });
    EXPECT_EQ(status, 0) << e.str();
    return {Raster(ours, "ours"), Raster(cairo, "cairo")};
  }
  QImage Raster(const std::string& pdf, const std::string& name) {
    Poppler("pdftoppm -r 100 -png -singlefile", pdf + "' '" + Path(name));
    return QImage(QString::fromStdString(Path(name + ".png")));
  }
};

TEST_F(RenderPdfTest, ThePageIsA4WithItsFontEmbeddedAndTheStationsInBroadcastOrder) {
  for (const char* input : {"samples/WINTER.DAT", "samples/TYPHOON.TXT", "tests/fixtures/JUNE.TXT"})
    for (const char* style : {"classic", "jma"}) {
      SCOPED_TRACE(std::string(input) + " " + style);
      const std::string pdf = Path("page.pdf");
      Outcome r = Render({"--pdf", pdf, "--title", "1月5日 18時", "--style", style, kSource + "/" + input});
      ASSERT_EQ(r.status, 0) << r.err;

      const std::string info = Poppler("pdfinfo", pdf);
      ASSERT_FALSE(info.empty()) << "pdfinfo could not read the page";
      EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
      EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos) << info;

      const std::string check = Poppler("qpdf --check", pdf);
      EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;

      // name, type, encoding, then emb sub uni and the object's number.
      std::istringstream fonts(Poppler("pdffonts", pdf));
      std::string line;
      int listed = 0;
      bool past_rule = false;
      while (std::getline(fonts, line)) {
        if (line.starts_with("---")) {
          past_rule = true;
          continue;
        }
        if (!past_rule || line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        ASSERT_GE(w.size(), 7u) << line;
        EXPECT_EQ(w[w.size() - 5], "yes") << "not embedded: " << line;
        EXPECT_EQ(w[w.size() - 4], "yes") << "not a subset: " << line;
        EXPECT_EQ(w[w.size() - 3], "yes") << "no Unicode map: " << line;
        ++listed;
      }
      EXPECT_GE(listed, 1);
      EXPECT_NE(Poppler("pdffonts", pdf).find("CID TrueType      Identity-H"), std::string::npos);

      const std::string text = Poppler("pdftotext -raw", pdf + "' '-");
      EXPECT_NE(text.find("天気図 1月5日 18時"), std::string::npos);
      const ObservationStore store = StoreOf(kSource + "/" + input);
      std::size_t at = 0;
      int found = 0;
      for (int i = 0; i < store.TitenSu; ++i) {
        if (store.TenkiData[i][4] <= 0) continue;
        const std::string printed = PrintedStationName(store.TitenMei[i]);
        const std::size_t name = text.find(printed, at);
        ASSERT_NE(name, std::string::npos) << printed << " missing or out of order";
        const std::string row = text.substr(name, text.find('\n', name) - name);
        EXPECT_NE(row.find(" " + std::to_string(store.TenkiData[i][4]) + " "), std::string::npos)
            << printed << ": " << row;
        at = name + printed.size();
        ++found;
      }
      EXPECT_GT(found, 20);
    }
}

TEST_F(RenderPdfTest, EverySampleAndFixtureInBothStylesIsThePageCairoDrew) {
  // Both pages through the same rasteriser: what may differ is how each
  // writer rounds its numbers and cuts its Bézier curves.
  const std::vector<std::string> inputs = {
      "samples/WINTER.DAT", "samples/SPRING.DAT",  "samples/TYPHOON.DAT",     "samples/WINTER.TXT",
      "samples/SPRING.TXT", "samples/TYPHOON.TXT", "tests/fixtures/JUNE.TXT", "tests/fixtures/HOT_SOUTH.DAT",
  };
  for (const std::string& input : inputs)
    for (const char* style : {"classic", "jma"}) {
      SCOPED_TRACE(input + " " + style);
      const Pages p = Drawn(input, style);
      ASSERT_FALSE(p.ours.isNull());
      ASSERT_FALSE(p.cairo.isNull());
      EXPECT_EQ(p.ours.size(), p.cairo.size());
      EXPECT_GE(ShareWithin(p.cairo, p.ours, kPictureLevels), kPictureAgreement);
    }
}

TEST_F(RenderPdfTest, TheComparisonTellsAnotherPageOrAShiftedOneApart) {
  const Pages winter = Drawn("samples/WINTER.DAT", "classic");
  const Pages spring = Drawn("samples/SPRING.DAT", "classic");
  ASSERT_FALSE(winter.ours.isNull());
  EXPECT_LT(ShareWithin(winter.cairo, spring.ours, kPictureLevels), kPictureAgreement);
  const QImage shifted = winter.ours.copy(3, 0, winter.ours.width(), winter.ours.height());
  EXPECT_LT(ShareWithin(winter.cairo, shifted, kPictureLevels), kPictureAgreement);
  const Pages bare = Drawn("samples/WINTER.DAT", "classic", {"--layers", "map,symbols,winds,fronts"});
  EXPECT_LT(ShareWithin(winter.cairo, bare.ours, kPictureLevels), kPictureAgreement);
  // Another title: only the text of the title line differs.
  const Pages other = Drawn("samples/WINTER.DAT", "classic", {"--title", "12月31日 6時"});
  EXPECT_LT(ShareWithin(winter.cairo, other.ours, kPictureLevels), 1.0);
}

}  // namespace
}  // namespace soraz
