// soraz-render's views of the desktop: the hand correction, the satellite
// picture, the cloud cross-section and the 3-D view, each held to the core's
// own steps on a fresh canvas, and every wrong script, picture or option
// refused with nothing written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/correction.h"
#include "engine/correction_script.h"
#include "engine/cross_section.h"
#include "engine/map_commands.h"
#include "engine/svg_canvas.h"
#include "engine/view3d.h"
#include "image/bmp_pixels.h"
#include "image/raw_convert.h"
#include "render/picture.h"
#include "render/render.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/text_rules.h"
#include "support/bmp_fixtures.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Ends in a slash, so a sample's bare file name can be appended to it directly.
const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

// What one run leaves to look at: the exit status and the text of both streams, kept apart so that
// answers on the output are never mistaken for complaints.
struct RunResult {
  int status;
  std::string out, err;
};

// Runs the renderer inside the test process with string streams in place of the console. The
// arguments start at the first option, with no program name before them.
RunResult Render(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RenderMain(args, out, err, nullptr);
  return {status, out.str(), err.str()};
}

// A file that can't be read gives a marker text instead of throwing, so a comparison with the
// expected bytes fails and shows why.
std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
}

// The store and the SVG of the sample as the renderer starts: the whole map.
struct Start {
  ObservationStore store;
  SvgCanvas svg;
  // A sample that doesn't parse makes std::get throw, which fails the test at once. The interval
  // and both colours are set before the map is drawn, because the drawing is compared byte for
  // byte with the renderer's.
  explicit Start(const std::string& sample) {
    auto data = ParseObservationFile(Bytes(kSamples + sample));
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
    store.SetInterval(2);
    svg.SetBackColour(store.IroSettei[1]);
    svg.SetForeColour(store.IroSettei[2]);
    DrawWholeMap(store, svg, MapLayers{}, false);
  }
  std::string Document() const { return svg.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]); }
};

// Gives each test a directory of its own, so files with the same short names in different tests
// can't meet, and a check that something was not written starts from an empty place.
class RenderViews : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    // mkdtemp replaces the six X's in this very string, so afterwards dir holds the real path.
    // That is why it gets the writable data() and why the X's must stay last.
    dir = ::testing::TempDir() + "soraz_views_XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Returns the path so that a file can be made in the middle of an argument list. The stream is a
  // temporary that closes at the end of its statement, so the bytes are on disk before the path is
  // handed out. Writing an existing name replaces its content.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
};

TEST_F(RenderViews, TheCorrectionIsTheWindowsStepsOnTheMapAfterItOpens) {
  const std::string script =
      "query 200 150\nplus L 200 150\nplus R 200 150\nminus L 120 260\nminus R 120 260\nquery 500 300\n"
      "average\ninterval 3\nplus L 40 40\n";
  const RunResult r = Render(
      {"--correct", Write("c.txt", script), "--svg", Path("c.svg"), "--cnt", Path("c.CNT"), kSamples + "TYPHOON.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;

  Start expected("TYPHOON.DAT");
  // The steps work on the map as redrawn with its isobars, not on the opening drawing, so this has
  // to come before the first of them.
  RedrawMapAndIsobars(expected.store, expected.svg);
  std::string shown;
  // Kept in a variable because the loop below refers into it: with the call written inside the
  // range expression, the temporary could be gone before the first step ran.
  const auto parsed = ParseCorrectionScript(script);
  for (const CorrectionStep& step : std::get<std::vector<CorrectionStep>>(parsed))
    if (auto value = RunCorrectionStep(expected.store, expected.svg, step)) {
      // The step's value is in hundredths, so 101250 is shown as 1012.5. ShortNumber may put a
      // blank in front of the number, and the renderer's output has none, hence the cut of one
      // leading space.
      std::string text = ShortNumber(*value / 100.0);
      shown += std::to_string(step.line) + "\t" + (text[0] == ' ' ? text.substr(1) : text) + "\n";
    }
  EXPECT_EQ(Bytes(Path("c.svg")), expected.Document());
  // The drawing alone would not show whether the corrected field was kept, so the isobar file
  // written from the same store is compared too.
  EXPECT_EQ(Bytes(Path("c.CNT")), WriteIsobarFile(expected.store));
  // Every press that met the grid answers on its line; the one beyond the map not.
  EXPECT_EQ(r.out, shown);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
  EXPECT_EQ(r.out.find("6\t"), std::string::npos);
}

TEST_F(RenderViews, AWrongScriptIsNamedByItsLineAndNothingIsWritten) {
  // The output file exists beforehand with known content. A renderer that opened it before
  // checking the script would empty it, and the comparison below would fail.
  const std::string kept = Write("kept.svg", "the old drawing");
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"query 1 2\nraise L 3 4\n", "c.txt:2: unknown step \"raise\""},
      {"# fine\n\n\ninterval 20\n", "c.txt:4: the interval must be"},
      {"plus M 1 2", "c.txt:1: the button must be L or R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = Render(
        {"--correct", Write("c.txt", c.script), "--svg", kept, "--cnt", Path("new.CNT"), kSamples + "WINTER.DAT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(kept), "the old drawing");
    EXPECT_FALSE(fs::exists(Path("new.CNT")));
  }
  const RunResult missing = Render({"--correct", Path("none.txt"), "--svg", kept, kSamples + "WINTER.DAT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos);
  EXPECT_EQ(Bytes(kept), "the old drawing");
}

TEST_F(RenderViews, WithoutAFieldThereIsNothingToCorrectOrShowIn3D) {
  // A store just constructed has no pressure field, and writing it out gives a file that reads
  // well but offers nothing to correct or to show.
  const std::string no_pressure = Write("EMPTY.DAT", WriteObservationFile(ObservationStore{}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--correct", Write("c.txt", "average\n"), "--svg", Path("o.svg"), no_pressure},
        std::vector<std::string>{"--view3d", Path("o.svg"), no_pressure}}) {
    const RunResult r = Render(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("without a pressure field"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("o.svg")));
  }
}

// The picture under the map is the BMP the desktop shows: a BMP's own bytes,
// a beta set's and a sensor file's as the conversion makes them.
TEST_F(RenderViews, EachKindOfPictureLiesUnderTheMapAsTheDesktopConvertsIt) {
  const std::string bmp = EightBitBmp(64, 48);
  std::array<std::string, 4> planes;
  for (int p = 0; p < 4; ++p) {
    planes[p].resize(kBetaPlaneMinBytes);
    // The planes count up in steps of 3, 4, 5 and 6, so their second bytes are already 3, 4, 5 and
    // 6. Planes taken in the wrong order therefore hold different data from those the expected BMP
    // is made from.
    for (std::size_t i = 0; i < planes[p].size(); ++i) planes[p][i] = static_cast<char>((i * (p + 3)) % 251);
  }
  std::string sensor(kSensorMinBytes, '\0');
  for (std::size_t i = 0; i < sensor.size(); ++i) sensor[i] = static_cast<char>((i * 7 / 13) % 256);
  // The planes' names differ from the chosen one in letter case only.
  Write("SAT.B1", planes[0]);
  Write("sat.r1", planes[1]);
  Write("SAT.g1", planes[2]);
  Write("Sat.E1", planes[3]);
  struct Case {
    std::string picture, bmp;
  };
  const Case cases[] = {
      {Write("PIC.bmp", bmp), bmp},
      {Path("SAT.B1"), BetaPlanesToBmp({planes[0], planes[1], planes[2], planes[3]})},
      {Write("forg.001", sensor), WeatherSensorToBmp(sensor)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const RunResult r = Render({"--image", c.picture, "--svg", Path("p.svg"), kSamples + "SPRING.DAT"});
    ASSERT_EQ(r.status, 0) << r.err;
    Start expected("SPRING.DAT");
    // The canvas gets the picture twice: decoded pixels, and the BMP's own bytes, which go into
    // the document.
    expected.svg.SetBackgroundPicture(std::get<BmpPixels>(DecodeBmpPixels(c.bmp)), c.bmp);
    const std::string svg = Bytes(Path("p.svg"));
    EXPECT_EQ(svg, expected.Document());
    // Both documents come from the same canvas code, so their being equal would not show a picture
    // lost in both. This looks for the BMP's bytes themselves.
    EXPECT_NE(svg.find("href=\"data:image/bmp;base64," + Base64(c.bmp) + "\""), std::string::npos);
  }
  // The renderer writes no converted BMP beside the picture.
  EXPECT_FALSE(fs::exists(Path("SAT.BMP")));
  EXPECT_FALSE(fs::exists(Path("forg.BMP")));
}

TEST_F(RenderViews, APictureThatCannotBeReadIsNamedAndNothingIsWritten) {
  std::string planes(kBetaPlaneMinBytes, '\x55');
  Write("SET.B1", planes);
  Write("SET.R1", planes);
  Write("SET.G1", planes.substr(0, 100));
  Write("SET.E1", planes);
  Write("ONLY.B1", planes);
  struct Case {
    std::string picture, names, says;
  };
  // The message has to name the file at fault, which need not be the one chosen: choosing SET.B1
  // must report SET.G1, cut to 100 bytes, and ONLY.B1 must report the absent ONLY.R1.
  const Case cases[] = {
      {Path("SET.B1"), "SET.G1", "ファイルが短すぎます"},
      {Path("ONLY.B1"), "ONLY.R1", ""},
      {Write("NOT.BMP", "BM but no more"), "NOT.BMP", "BMPファイル"},
      {Write("TEXT.BMP", "各地の天気"), "TEXT.BMP", "BMPファイルではありません"},
      {Write("forg.002", std::string(1000, '\0')), "forg.002", "ファイルが短すぎます"},
      {Path("absent.bmp"), "absent.bmp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const RunResult r = Render({"--image", c.picture, "--svg", Path("p.svg"), kSamples + "SPRING.DAT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("p.svg")));
  }
}

TEST_F(RenderViews, TheSectionIsAPressInItsModeOverThePicture) {
  const std::string bmp = EightBitBmp(400, 400);
  const std::string picture = Write("P.BMP", bmp);
  struct Case {
    const char* option;
    char direction;
    int at;
  };
  // Rows run from 0 to 424 and columns from 0 to 634, and both ends are tried. Row 424 and column
  // 634 also lie outside the 400 by 400 picture, so a section with no pixels under it must still
  // draw.
  for (const Case& c : {Case{"h:200", 'h', 200}, Case{"v:77", 'v', 77}, Case{"h:0", 'h', 0}, Case{"v:634", 'v', 634},
                        Case{"h:424", 'h', 424}}) {
    SCOPED_TRACE(c.option);
    const RunResult r =
        Render({"--image", picture, "--section", c.option, "--svg", Path("s.svg"), kSamples + "WINTER.DAT"});
    ASSERT_EQ(r.status, 0) << r.err;
    Start expected("WINTER.DAT");
    // The section has no other source for brightness than the canvas, so the picture must be set
    // before it is drawn.
    expected.svg.SetBackgroundPicture(std::get<BmpPixels>(DecodeBmpPixels(bmp)), bmp);
    if (c.direction == 'h')
      DrawEastWestSection(expected.svg, c.at);
    else
      DrawNorthSouthSection(expected.svg, c.at);
    EXPECT_EQ(Bytes(Path("s.svg")), expected.Document());
  }
  // The bars are the picture's brightness: palette entry (x + 3 y) is grey
  // enough to tell a bright column from a dark one.
  ASSERT_EQ(Render({"--image", picture, "--section", "h:100", "--svg", Path("s.svg"), kSamples + "WINTER.DAT"}).status,
            0);
  const BmpPixels pixels = std::get<BmpPixels>(DecodeBmpPixels(bmp));
  const std::string svg = Bytes(Path("s.svg"));
  for (int x : {10, 99, 250, 380}) {
    SCOPED_TRACE(x);
    // A bar stands on y 95 and rises by an eighth of the brightness: 80 gives a top at 85. The
    // closing quote keeps a top of 85 from matching 85.5.
    const std::string bar = "<line x1=\"" + std::to_string(x) + "\" y1=\"95\" x2=\"" + std::to_string(x) + "\" y2=\"" +
                            SvgNumber(95 - Brightness(pixels.At(x, 100)) / 8.0) + "\"";
    EXPECT_NE(svg.find(bar), std::string::npos) << bar;
  }
}

TEST_F(RenderViews, TheSectionMustBeAPressOnThePicture) {
  // Only plain digits count as a position: signs, blanks and fractions are refused, and 425 and
  // 635 are each one past the last allowed. A badly written option ends with status 2, while an
  // unreadable script or picture gives 1.
  for (const char* wrong : {"h200", "x:10", "h:", "h:-1", "h:425", "v:635", "v:1.5", "h: 3", "h:+3", "v:ten", ":3"}) {
    SCOPED_TRACE(wrong);
    const RunResult r = Render({"--section", wrong, "--svg", Path("s.svg"), kSamples + "WINTER.DAT"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the section is h:Y"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("s.svg")));
  }
}

TEST_F(RenderViews, The3DViewTakesTheMapsPlaceWithoutThePicture) {
  const std::string bmp = EightBitBmp(30, 20);
  const RunResult r = Render(
      {"--image", Write("P.BMP", bmp), "--view3d", Path("v.svg"), "--svg", Path("m.svg"), kSamples + "WINTER.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  Start field("WINTER.DAT");
  // The view is drawn on a fresh canvas with only the back colour set. From the map's Start just
  // the store is used, since its canvas already holds the map.
  SvgCanvas expected;
  expected.SetBackColour(field.store.IroSettei[1]);
  Draw3DView(field.store, expected);
  const std::string view = Bytes(Path("v.svg"));
  EXPECT_EQ(view, expected.Document(kPictureWidth, kPictureHeight, field.store.IroSettei[1]));
  EXPECT_EQ(view.find("<circle"), std::string::npos);  // no weather symbol of the map
  // Nor its coast: the outline's first line is not there.
  EXPECT_EQ(view.find(R"(<line x1="299" y1="99")"), std::string::npos);
  EXPECT_EQ(view.find("<image"), std::string::npos);
  // The map itself keeps its picture.
  EXPECT_NE(Bytes(Path("m.svg")).find("<image"), std::string::npos);
  // An isobar file brings the field it is drawn from.
  ASSERT_EQ(Render({"--cnt", Path("W.CNT"), kSamples + "WINTER.DAT"}).status, 0);
  // The isobar file written by the run before is the only input here, so the field can't come from
  // an observation file.
  EXPECT_EQ(Render({"--view3d", Path("c.svg"), Path("W.CNT")}).status, 0);
  EXPECT_NE(Bytes(Path("c.svg")).find("<line"), std::string::npos);
}

}  // namespace
}  // namespace soraz
