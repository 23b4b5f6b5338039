// soraz-render end to end on the sample bulletins and on broken input.
#include "render/render.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/cross_section.h"
#include "engine/svg_canvas.h"
#include "image/bmp_pixels.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "support/bmp_fixtures.h"
#include "support/render_run.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// The samples are found by their place in the source tree, so the working directory of the test
// run does not matter.
const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

// The search resumes one byte after each hit, so overlapping hits count too: "aa" is found twice
// in "aaa". Tags are searched with their trailing space, as in "<line ", so that a longer tag name
// with the same start does not count.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Googletest builds a new fixture for each test, so every test starts with an empty folder of its
// own, which goes with its contents when the fixture is destroyed.
class RenderTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
  // A file that cannot be read gives the empty string, the same as an empty file. Where the
  // difference matters, a test has to check the run's status or the file's existence as well.
  std::string Bytes(const std::string& path) {
    auto r = ReadWholeFile(path);
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
  }
  // Counts every entry directly in the folder, subfolders and leftover temporary files included,
  // without descending.
  int FilesInDir() {
    return static_cast<int>(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()));
  }
};

TEST_F(RenderTest, DrawsASampleBulletinAsPngSvgAndIsobarFile) {
  Outcome r = Render({"--png", Path("w.png"), "--svg", Path("w.svg"), "--cnt", Path("w.cnt"), kSamples + "WINTER.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  QImage png(QString::fromStdString(Path("w.png")));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(635, 425));
  EXPECT_EQ(QColor(png.pixel(267, 197)), QColor(0, 0, 255));  // the outline
  const std::string svg = Bytes(Path("w.svg"));
  EXPECT_TRUE(svg.starts_with("<?xml"));
  // The map alone is 274 lines, as LayersChooseWhatIsDrawn pins down, so only a count above that
  // shows that something more was drawn as lines.
  EXPECT_GT(Count(svg, "<line "), 274);                          // map and isobars
  EXPECT_GE(Count(svg, "<circle "), 24);                         // weather symbols
  EXPECT_NE(svg.find(">高</text>"), std::string::npos);          // the winter high
  EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);  // its fronts
  auto cnt = ParseIsobarFile(Bytes(Path("w.cnt")), 54);
  ASSERT_TRUE(std::holds_alternative<IsobarFileData>(cnt));
  EXPECT_GT(std::get<IsobarFileData>(cnt).grid[12][12], 90000);
  // The isobar file draws the same isobars back without the observations.
  Outcome again = Render({"--svg", Path("c.svg"), "--layers", "isobars", Path("w.cnt")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_GT(Count(Bytes(Path("c.svg")), "<line "), 100);
  EXPECT_EQ(Count(Bytes(Path("c.svg")), "<circle "), 0);
}

// The satellite picture lies under the drawing of the PNG pixel for pixel:
// where the map without it shows the back colour, the picture shows; where
// it draws, the drawing; the section's bars come from the picture's pixels.
TEST_F(RenderTest, ThePngShowsTheSatellitePictureUnderTheDrawing) {
  // The picture is smaller than the 635 by 425 chart: columns from 400 and rows from 400 have no
  // picture under them and must keep the back colour.
  const std::string bmp = EightBitBmp(400, 400);
  std::ofstream(Path("P.BMP"), std::ios::binary) << bmp;
  const BmpPixels pixels = std::get<BmpPixels>(DecodeBmpPixels(bmp));
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--layers", "map"}, std::vector<std::string>{"--section", "v:300"}}) {
    SCOPED_TRACE(extra[0]);
    // Both runs get the same extra options and the same bulletin below, so the picture is all that
    // can make their PNGs differ.
    std::vector<std::string> plain = {"--png", Path("plain.png")},
                             over = {"--png", Path("over.png"), "--svg", Path("over.svg"), "--image", Path("P.BMP")};
    for (auto* args : {&plain, &over}) {
      args->insert(args->end(), extra.begin(), extra.end());
      args->push_back(kSamples + "WINTER.DAT");
      Outcome r = Render(*args);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const QImage without(QString::fromStdString(Path("plain.png")));
    const QImage with(QString::fromStdString(Path("over.png")));
    ASSERT_EQ(with.size(), QSize(635, 425));
    int picture_shown = 0, wrong = 0;
    for (int y = 0; y < 425; ++y)
      for (int x = 0; x < 635; ++x) {
        const QRgb p = without.pixel(x, y);
        // Start from the chart without the picture and replace only white pixels within the
        // picture. White at (10, 10) becomes the picture's colour there, white at (500, 10) stays
        // white, and a blue outline pixel stays blue wherever it is.
        QRgb want = p;
        if (p == qRgb(255, 255, 255) && x < 400 && y < 400) {
          const Colour c = pixels.At(x, y);
          want = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
          ++picture_shown;
        }
        // This comes after the counting, so picture_shown is still gathered for the section run,
        // while wrong stays 0 there and the bars are checked separately below.
        if (extra[0] == "--section") continue;  // its bars differ by the picture
        // The && evaluates wrong++ only for a mismatch, so every mismatch is counted but just the
        // first three are printed.
        if (with.pixel(x, y) != want && wrong++ < 3) ADD_FAILURE() << x << ", " << y;
      }
    EXPECT_EQ(wrong, 0);
    // Guards against an empty comparison: of the picture's 160000 pixels, more than 100000 must
    // lie where the chart is blank.
    EXPECT_GT(picture_shown, 100000);
    if (extra[0] == "--section") {
      // The bars: from x - 5 leftwards, brightness / 8 long, in white; the
      // SVG of the same run says how long each is.
      const std::string svg = Bytes(Path("over.svg"));
      for (int y : {40, 123, 380}) {
        SCOPED_TRACE(y);
        // Cut to whole pixels, unlike the SVG's end point, which is divided by 8.0. A brightness
        // of 100 gives length 12 here, but x2 = 282.5 in the SVG.
        const int length = Brightness(pixels.At(300, y)) / 8;
        EXPECT_NE(svg.find("<line x1=\"295\" y1=\"" + std::to_string(y) + "\" x2=\"" +
                           SvgNumber(295 - Brightness(pixels.At(300, y)) / 8.0) + "\""),
                  std::string::npos);
        // Looks at the middle of the bar, where rounding at its ends cannot matter: a brightness
        // of 200 makes it 25 long, from 295 to 270, and the pixel read is 283.
        EXPECT_EQ(with.pixel(295 - length / 2, y), qRgb(255, 255, 255));
      }
    }
  }
}

TEST_F(RenderTest, LayersChooseWhatIsDrawn) {
  ASSERT_EQ(Render({"--svg", Path("m.svg"), "--layers", "map", kSamples + "SPRING.DAT"}).status, 0);
  const std::string svg = Bytes(Path("m.svg"));
  EXPECT_EQ(Count(svg, "<line "), 274);
  EXPECT_EQ(Count(svg, "stroke=\"#0000ff\""), 274);
  EXPECT_EQ(Count(svg, "<text"), 0);
}

TEST_F(RenderTest, ABrokenFileIsNamedAndLeavesNoOutput) {
  std::ofstream(Path("BAD.DAT"), std::ios::binary) << "各地の天気";
  Outcome r = Render({"--png", Path("o.png"), "--svg", Path("o.svg"), Path("BAD.DAT")});
  // Status 1 is for a run whose files fail; wrong arguments give 2, as WrongArgumentsGiveStatusTwo
  // checks.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(Path("BAD.DAT")), std::string::npos);
  Outcome missing = Render({"--png", Path("o.png"), Path("NONE.DAT")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NONE.DAT"), std::string::npos);
  // An output that cannot be written takes the others with it.
  Outcome unwritable = Render({"--png", Path("o.png"), "--svg", Path("nodir/o.svg"), kSamples + "TYPHOON.DAT"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("nodir/o.svg"), std::string::npos);
  // Since every entry is counted, this rules out o.png from all three runs and any temporary file
  // as well.
  EXPECT_EQ(FilesInDir(), 1);  // only BAD.DAT
}

// The outputs are saved as the window saves: a run that fails changes no
// file, and a replaced file keeps its permissions and its links.
TEST_F(RenderTest, OutputsNeverHarmAFileThatWasThere) {
  // One run in a folder of its own. The outputs are options and names relative to that folder;
  // changed holds the names whose bytes must differ afterwards or which must be new, and is empty
  // for a run that fails.
  struct Case {
    // Also the name of the case's folder, so it has to be unique among the cases and usable as a
    // file name.
    const char* what;
    std::vector<std::string> outputs;
    int status;
    std::set<std::string> changed;
  } cases[] = {
      {"a folder among the outputs", {"--svg", "keep.svg", "--cnt", "dir.CNT"}, 1, {}},
      {"a folder before a file", {"--cnt", "dir.CNT", "--svg", "new.svg"}, 1, {}},
      {"two outputs into one file", {"--svg", "keep.svg", "--cnt", "keep.svg"}, 1, {}},
      {"one file spelled twice", {"--svg", "keep.svg", "--cnt", "./keep.svg"}, 1, {}},
      {"one file and a link to it", {"--png", "real.png", "--svg", "link.svg"}, 1, {}},
      {"a write-protected file", {"--svg", "keep.svg", "--png", "ro.png"}, 1, {}},
      {"a file of mode 0640", {"--svg", "g.svg"}, 0, {"g.svg"}},
      {"through a link", {"--png", "link.svg"}, 0, {"real.png"}},
      {"every output",
       {"--svg", "keep.svg", "--png", "new.png", "--cnt", "new.CNT"},
       0,
       {"keep.svg", "new.png", "new.CNT"}},
  };
  // The old contents are all different from each other, and none is anything the renderer would
  // write, so comparing bytes is enough to tell whether a file was touched.
  const std::map<std::string, std::string> before = {
      {"keep.svg", "old svg"}, {"ro.png", "old png"}, {"g.svg", "old g"}, {"real.png", "old real"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path at = fs::path(dir.path().toStdString()) / c.what;
    fs::create_directory(at);
    for (const auto& [name, bytes] : before) std::ofstream(at / name, std::ios::binary) << bytes;
    fs::create_directory(at / "dir.CNT");
    // The target is relative and therefore resolved from the link's own folder, which makes
    // link.svg a second name for this case's real.png.
    fs::create_symlink("real.png", at / "link.svg");
    ::chmod((at / "ro.png").c_str(), 0444);
    ::chmod((at / "g.svg").c_str(), 0640);
    std::vector<std::string> args;
    // Joining does not normalise the path, so "./keep.svg" reaches the renderer still spelled
    // differently from "keep.svg".
    for (const std::string& a : c.outputs) args.push_back(a.starts_with("--") ? a : (at / a).string());
    args.push_back(kSamples + "WINTER.DAT");

    Outcome r = Render(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find(at.string()), std::string::npos) << r.err;
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(at)) names.insert(e.path().filename().string());
    // The six entries set up above. Inserting a name already present changes nothing, so writing
    // through the link still expects six names, while "every output" expects eight.
    std::set<std::string> expected = {"keep.svg", "ro.png", "g.svg", "real.png", "dir.CNT", "link.svg"};
    expected.insert(c.changed.begin(), c.changed.end());
    EXPECT_EQ(names, expected);  // no temporary file left
    // Checks both directions at once: the bytes are the old ones exactly when the name is not
    // listed as changed.
    for (const auto& [name, bytes] : before)
      EXPECT_EQ(Bytes((at / name).string()) == bytes, !c.changed.count(name)) << name;
    // A save that replaced the link itself would leave a regular file here and real.png with its
    // old bytes.
    EXPECT_TRUE(fs::is_symlink(at / "link.svg"));
    // A newly created file would commonly get 0644, so 0640 after the save shows that the mode was
    // carried over.
    EXPECT_EQ(fs::status(at / "g.svg").permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(fs::status(at / "ro.png").permissions() & fs::perms::all, fs::perms(0444));
  }
}

TEST_F(RenderTest, WrongArgumentsGiveStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--png", Path("a.png")},
      {kSamples + "WINTER.DAT"},
      {"--png", Path("a.png"), "--interval", "0.4", kSamples + "WINTER.DAT"},
      {"--png", Path("a.png"), "--interval", "x", kSamples + "WINTER.DAT"},
      {"--png", Path("a.png"), "--layers", "map,clouds", kSamples + "WINTER.DAT"},
      {"--png", Path("a.png"), "--colour", kSamples + "WINTER.DAT"},
      {"--png", Path("a.png"), kSamples + "README.md"},
      {"--png"},
  };
  // back() must not be called on the empty argument list of the first case, hence the test in the
  // message.
  for (const auto& args : cases) {
    Outcome r = Render(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(r.err.find("usage"), std::string::npos);
  }
  // Wrong arguments have to be noticed before any output is opened: most cases name a.png, and it
  // must not appear.
  EXPECT_EQ(FilesInDir(), 0);
  Outcome help = Render({"--help"});
  // Asked for, the usage goes to standard output with status 0; after a mistake it goes to the
  // error stream.
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: soraz-render"));
}

TEST_F(RenderTest, ThePdfIsThePrintedPageAndTheStyleIsChosen) {
  Outcome r = Render(
      {"--pdf", Path("w.pdf"), "--title", "1月5日", "--svg", Path("j.svg"), "--style", "jma", kSamples + "WINTER.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Bytes(Path("w.pdf")).starts_with("%PDF-"));
  const std::string svg = Bytes(Path("j.svg"));
  EXPECT_GT(Count(svg, "stroke-width=\"2\""), 10);   // the 20 hPa lines
  EXPECT_GT(Count(svg, "stroke-dasharray"), 10);     // the 2 hPa lines between
  // The same 274 lines as in the classic style: the style recolours the map without changing its
  // shapes.
  EXPECT_EQ(Count(svg, "stroke=\"#a0a0a0\""), 274);  // the grey map
  EXPECT_NE(svg.find(">1040</text>"), std::string::npos);

  ASSERT_EQ(Render({"--svg", Path("c.svg"), "--style", "classic", kSamples + "WINTER.DAT"}).status, 0);
  // The classic style writes no stroke-width at all, so the widths counted above come from the jma
  // style alone.
  EXPECT_EQ(Count(Bytes(Path("c.svg")), "stroke-width"), 0);
  Outcome wrong = Render({"--svg", Path("x.svg"), "--style", "official", kSamples + "WINTER.DAT"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("official"), std::string::npos);
  // A page that cannot be written takes the other outputs with it.
  Outcome unwritable = Render({"--png", Path("p.png"), "--pdf", Path("nodir/w.pdf"), kSamples + "WINTER.DAT"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("nodir/w.pdf"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("p.png")));
}

TEST_F(RenderTest, TheIntervalChangesTheIsobars) {
  ASSERT_EQ(Render({"--svg", Path("2.svg"), "--layers", "isobars", kSamples + "WINTER.DAT"}).status, 0);
  ASSERT_EQ(Render({"--svg", Path("4.svg"), "--layers", "isobars", "--interval", "4", kSamples + "WINTER.DAT"}).status,
            0);
  // The first run uses the default interval. It must have over one and a half times as many lines:
  // if the second run drew 100, the first needs at least 151.
  EXPECT_GT(Count(Bytes(Path("2.svg")), "<line "), Count(Bytes(Path("4.svg")), "<line ") * 3 / 2);
}

TEST_F(RenderTest, FindingsArePrintedOneTabSeparatedLinePerFindingAndNothingWhenAllFits) {
  // --inspect counts as something to do, so a run without any output file is accepted here rather
  // than refused with status 2.
  Outcome clean = Render({"--inspect", kSamples + "TYPHOON.DAT"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  // Every report there has neighbours to be compared with, and all fit.
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(FilesInDir(), 0);

  // The winter sample with 大阪 read 10 hPa too high.
  auto parsed = ParseObservationFile(Bytes(kSamples + "WINTER.DAT"));
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  ObservationStore s;
  ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
  s.TenkiData[12][4] += 10;
  // The altered value is addressed by index, so this makes sure that station 12 of the sample is
  // still the one the expectations name.
  ASSERT_EQ(s.TitenMei[12], "大阪");
  // SaveAtomically returns a value only on failure, so an empty result means that slip.DAT was
  // written.
  ASSERT_FALSE(SaveAtomically(Path("slip.DAT"), WriteObservationFile(s)).has_value());

  Outcome r = Render({"--inspect", "--svg", Path("slip.svg"), Path("slip.DAT")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("slip.svg"))) << "--inspect goes with the other outputs";
  std::istringstream lines(r.out);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    // Four tabs make five fields.
    EXPECT_EQ(Count(line, "\t"), 4) << line;
    // Takes the second field, between the first two tabs. In a line starting 気圧, tab, 大阪, tab, the
    // tabs are at bytes 6 and 13, so 13 - 6 - 1 = 6 bytes are taken from byte 7, the two
    // characters of the name in UTF-8.
    names.insert(line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1));
  }
  EXPECT_TRUE(names.count("大阪")) << r.out;
  // The altered station must come first, with the pressure as changed; further findings may
  // follow, since its neighbours are compared with it too.
  EXPECT_TRUE(r.out.starts_with("気圧\t大阪\t" + std::to_string(s.TenkiData[12][4]) + "\t")) << r.out;
}

}  // namespace
}  // namespace soraz
