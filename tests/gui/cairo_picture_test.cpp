// The renderer's PNG, drawn by cairo, against the window's picture, drawn by
// Qt, for every sample bulletin and fixture in both chart styles: the same
// size, colours and primitives in the same places, anti-aliasing aside.
#include "render/cairo_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "paint/image_canvas.h"
#include "render/cairo_canvas.h"
#include "render/qt_picture.h"
#include "render/render.h"
#include "support/picture_match.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Every sample and fixture path is built on this prefix, so the build has to define the macro as a
// string.
const std::string kSource = SORAZ_SOURCE_DIR;
// The lowest share of matching pixels that counts as the same picture. It is used in both
// directions: true pairs must reach it, and wrong or shifted maps must stay below it, so a change
// has to satisfy both kinds of test.
constexpr double kAgreeing = kPictureAgreement;
constexpr int kLevels = kPictureLevels;

// The pictures of the renderer's PNG: the window's canvas and cairo's.
struct Pictures {
  QImage qt, cairo;
};

// GoogleTest builds a new fixture for each test, so each test has its own temporary directory, and
// names such as qt.png can be used again in the next one.
class CairoPictureTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // Goes through the renderer's command entry and reads the written file back, so the PNG itself
  // is compared. Within a test the output names are reused, so the status check also tells a
  // failed run from an earlier picture still lying there. A file that can't be loaded gives a null
  // image, which callers check.
  QImage Drawn(const std::string& input, const std::string& style, const PictureMaker& maker, const std::string& out) {
    std::ostringstream o, e;
    const int status = RenderMain({"--png", Path(out), "--style", style, input}, o, e, maker);
    EXPECT_EQ(status, 0) << input << ": " << e.str();
    return QImage(QString::fromStdString(Path(out)));
  }
  // The two output names differ so that cairo's run can't overwrite the window's file. Both images
  // are in memory on return, so a later call may reuse the files.
  Pictures Both(const std::string& input, const std::string& style) {
    return {Drawn(
                input, style, [](std::ostream&) { return MakeQtPicture(); }, "qt.png"),
            Drawn(
                input, style, [](std::ostream&) { return MakeCairoPicture(); }, "cairo.png")};
  }
};

TEST_F(CairoPictureTest, EverySampleAndFixtureInBothStylesIsTheWindowsPicture) {
  const std::vector<std::string> inputs = {
      "samples/WINTER.DAT", "samples/SPRING.DAT",  "samples/TYPHOON.DAT",     "samples/WINTER.TXT",
      "samples/SPRING.TXT", "samples/TYPHOON.TXT", "tests/fixtures/JUNE.TXT",
  };
  for (const std::string& input : inputs)
    for (const char* style : {"classic", "jma"}) {
      SCOPED_TRACE(input + " " + style);
      const Pictures p = Both(kSource + "/" + input, style);
      // A null image has nothing to compare, so the test stops here instead of going on to the
      // share of matching pixels.
      ASSERT_FALSE(p.qt.isNull());
      ASSERT_FALSE(p.cairo.isNull());
      EXPECT_EQ(p.cairo.size(), p.qt.size());
      EXPECT_GE(ShareWithin(p.qt, p.cairo, kLevels), kAgreeing);
    }
}

// A 24-bit BMP file of a picture that changes colour across and down, as a
// satellite picture under the map.
std::string GradientBmp(int width, int height) {
  // BMP rows are padded to a multiple of four bytes: a width of 400 gives 1200 as it is, while 401
  // gives 1203, rounded up to 1204.
  const int row = (width * 3 + 3) / 4 * 4;
  // 54 bytes are the 14-byte file header and the 40-byte information header. Filling with zeros
  // also sets the fields not written below, among them the compression, where 0 means plain
  // pixels.
  std::string bmp(54 + static_cast<std::size_t>(row) * height, '\0');
  // BMP numbers are little-endian, so the lowest byte goes first.
  auto put32 = [&](std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bmp[at + k] = static_cast<char>(v >> (8 * k));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height declares the rows to be stored bottom-up, which is why the loop below puts
  // row y at height - 1 - y.
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1, bmp[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bottom-up rows of blue, green, red.
      const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * row + static_cast<std::size_t>(x) * 3;
      // Blue grows by one every four rows and green by one every two columns, so a shift or a flip
      // changes the colours. At 400 by 300 both stay within a byte: blue ends at 114 and green at
      // 199.
      bmp[at] = static_cast<char>(40 + y / 4), bmp[at + 1] = static_cast<char>(x / 2), bmp[at + 2] = 30;
    }
  return bmp;
}

TEST_F(CairoPictureTest, TheSatellitePictureLiesUnderTheMapAsInTheWindow) {
  const std::string bmp = Path("SAT.BMP");
  {
    // The inner block closes the stream, so the whole file is written out before the renderer
    // opens it.
    std::ofstream file(bmp, std::ios::binary);
    file << GradientBmp(400, 300);
  }
  const auto with_picture = [&](const PictureMaker& maker, const std::string& out) {
    std::ostringstream o, e;
    EXPECT_EQ(RenderMain({"--png", Path(out), "--image", bmp, kSource + "/samples/WINTER.DAT"}, o, e, maker), 0)
        << e.str();
    return QImage(QString::fromStdString(Path(out)));
  };
  const QImage qt = with_picture([](std::ostream&) { return MakeQtPicture(); }, "qt.png");
  const QImage cairo = with_picture([](std::ostream&) { return MakeCairoPicture(); }, "cairo.png");
  ASSERT_FALSE(cairo.isNull());
  EXPECT_GE(ShareWithin(qt, cairo, kLevels), kAgreeing);
  // The picture's own pixels where nothing is drawn, the back colour past it.
  EXPECT_EQ(QColor(cairo.pixel(2, 2)), QColor(30, 1, 40));
  // Worked from the gradient: x 398 gives green 199, and y 298 gives blue 40 + 74 = 114. A picture
  // laid upside down would fail here and at the pixel above.
  EXPECT_EQ(QColor(cairo.pixel(398, 298)), QColor(30, 199, 114));
  EXPECT_EQ(QColor(cairo.pixel(630, 420)), QColor(255, 255, 255));
}

TEST_F(CairoPictureTest, TheComparisonTellsAnotherMapOrAShiftedOneApart) {
  // What the check above must not let through: a different bulletin's map,
  // or the same map drawn a few pixels off.
  const Pictures winter = Both(kSource + "/samples/WINTER.DAT", "classic");
  const Pictures spring = Both(kSource + "/samples/SPRING.DAT", "classic");
  EXPECT_LT(ShareWithin(winter.qt, spring.cairo, kLevels), kAgreeing);
  // The copied rectangle starts three columns in but keeps the full width, so the size still
  // matches and only the place of the drawing differs. Qt fills the three columns past the right
  // edge with zero pixels.
  const QImage shifted = winter.cairo.copy(3, 0, winter.cairo.width(), winter.cairo.height());
  EXPECT_LT(ShareWithin(winter.qt, shifted, kLevels), kAgreeing);
  // The same map without its isobars.
  std::ostringstream o, e;
  ASSERT_EQ(
      RenderMain({"--png", Path("bare.png"), "--layers", "map,symbols,winds,fronts", kSource + "/samples/WINTER.DAT"},
                 o, e, [](std::ostream&) { return MakeCairoPicture(); }),
      0)
      << e.str();
  EXPECT_LT(ShareWithin(winter.qt, QImage(QString::fromStdString(Path("bare.png"))), kLevels), kAgreeing);
  // Pictures of different sizes must share nothing at all, so the expected value is exactly 0 and
  // not merely below the bar.
  EXPECT_EQ(ShareWithin(winter.qt, winter.cairo.scaled(100, 100), kLevels), 0);
}

TEST_F(CairoPictureTest, OnePixelLinesAndWholeRadiusCirclesArePixelForPixelTheWindows) {
  // Each drawn alone by the window's canvas and by cairo's: the same pixels.
  struct Shape {
    const char* name;
    bool circle;
    // A line runs from a, b to c, d. A circle has its centre at a, b and its radius in c, and
    // leaves d unused.
    double a, b, c, d;
    bool dashed;
  };
  const Shape shapes[] = {
      {"shallow rising", false, 10, 40, 90, 13, false},
      {"shallow falling", false, 10, 13, 90, 40, false},
      {"the same drawn backwards", false, 90, 40, 10, 13, false},
      {"steep", false, 30, 5, 47, 100, false},
      {"steep backwards", false, 47, 100, 30, 5, false},
      {"diagonal", false, 20, 20, 70, 70, false},
      {"horizontal", false, 5, 50, 120, 50, false},
      {"vertical", false, 60, 120, 60, 3, false},
      {"a point", false, 33, 33, 33, 33, false},
      // Lines that meet a pixel's edge half a step in: which side is the
      // window's rounding.
      {"steep, rising on a pixel edge", false, 36, 4, 56, 39, false},
      {"shallow, rising on a pixel edge", false, 39, 60, 25, 52, false},
      {"fractional ends", false, 10.5, 20.49, 80.51, 33.5, false},
      {"dashed shallow", false, 10, 40, 90, 13, true},
      {"dashed steep backwards", false, 47, 100, 30, 5, true},
      {"dashed vertical", false, 60, 3, 60, 120, true},
      {"radius 1", true, 50, 50, 1, 0, false},
      {"radius 2", true, 50, 50, 2, 0, false},
      {"radius 3", true, 50, 50, 3, 0, false},
      {"radius 4", true, 50, 50, 4, 0, false},
      {"radius 5", true, 50, 50, 5, 0, false},
      {"radius 17", true, 200, 150, 17, 0, false},
      {"radius 5 about a fractional centre", true, 50.4, 49.6, 5, 0, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The shape is recorded once and the same primitives go to both drawers, so a differing pixel
    // can only come from the drawing.
    RecordingCanvas drawing;
    drawing.SetBackColour(Rgb(255, 255, 255));
    drawing.SetStroke({1, shape.dashed});
    if (shape.circle)
      drawing.Circle(shape.a, shape.b, shape.c, Rgb(0, 0, 255));
    else
      drawing.Line(shape.a, shape.b, shape.c, shape.d, Rgb(0, 0, 255));
    ImageCanvas window;
    window.SetBackColour(Rgb(255, 255, 255));
    Replay(drawing.primitives, window);
    const std::optional<std::string> png = CairoPng(drawing.primitives, Rgb(255, 255, 255));
    ASSERT_TRUE(png);
    QImage cairo;
    ASSERT_TRUE(cairo.loadFromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size())));
    // RGB32 pixels read back with full alpha, as qRgb makes them, so the comparisons below see
    // differences of colour only.
    const QImage qt = window.Composed().convertToFormat(QImage::Format_RGB32);
    int differing = 0, drawn = 0;
    for (int y = 0; y < qt.height(); ++y)
      for (int x = 0; x < qt.width(); ++x) {
        drawn += qt.pixel(x, y) != qRgb(255, 255, 255);
        differing += qt.pixel(x, y) != cairo.pixel(x, y);
      }
    // Two blank pictures would agree everywhere, so something must have been drawn for the next
    // check to mean anything.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(differing, 0) << "of " << drawn << " pixels drawn";
  }
}

TEST_F(CairoPictureTest, TextThatIsNoUtf8IsDrawnAndTheRestOfTheMapToo) {
  // Cairo stops drawing on a context that was given bad UTF-8; the picture
  // area shows such bytes as replacement characters and goes on.
  const struct {
    const char* name;
    std::string text;
    // Whether the text is valid as it stands, in which case ValidUtf8 must return it unchanged.
    bool valid;
  } cases[] = {
      {"plain", "abc", true},
      {"cut-off sequence", "a\xE3\x81", false},
      {"lone continuation byte", "\x81z", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"kana", "\xE3\x81\x82", true},
  };
  for (const auto& [name, text, already_valid] : cases) {
    SCOPED_TRACE(name);
    const std::string valid = ValidUtf8(text);
    // Qt replaces bad bytes while decoding, so the round trip gives back the same bytes only if
    // they were valid already.
    const QString decoded = QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
    EXPECT_EQ(decoded.toUtf8().toStdString(), valid) << "not valid UTF-8";
    EXPECT_EQ(valid == text, already_valid);
    // These three bytes are U+FFFD, the replacement character. No input contains it, so finding it
    // shows that a bad byte was replaced.
    EXPECT_EQ(valid.find("\xEF\xBF\xBD") != std::string::npos, !already_valid);
    RecordingCanvas drawing;
    drawing.SetBackColour(Rgb(255, 255, 255));
    // The raw text is drawn, not the repaired one, and it comes before the box: had the text
    // stopped the drawing, the red pixel checked below would be missing.
    drawing.Text(10, 10, text);
    drawing.FillBox(100, 100, 109, 109, Rgb(255, 0, 0));
    const std::optional<std::string> png = CairoPng(drawing.primitives, Rgb(255, 255, 255));
    ASSERT_TRUE(png);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size())));
    EXPECT_EQ(QColor(picture.pixel(105, 105)), QColor(255, 0, 0));
  }
}

}  // namespace
}  // namespace soraz
