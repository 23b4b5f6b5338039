// The renderer's PNG, drawn by cairo, against the window's picture, drawn by
// Qt, for every sample bulletin and fixture in both chart styles: the same
// size, colours and primitives in the same places, anti-aliasing aside.
#include "render/cairo_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <sstream>

#include "render/cairo_canvas.h"
#include "render/qt_picture.h"
#include "render/render.h"
#include "support/picture_match.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

const std::string kSource = SORAZ_SOURCE_DIR;
constexpr double kAgreeing = kPictureAgreement;
constexpr int kLevels = kPictureLevels;

// The pictures of the renderer's PNG: the window's canvas and cairo's.
struct Pictures {
  QImage qt, cairo;
};

class CairoPictureTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  QImage Drawn(const std::string& input, const std::string& style, const PictureMaker& maker, const std::string& out) {
    std::ostringstream o, e;
    const int status = RenderMain({"--png", Path(out), "--style", style, input}, o, e, maker);
    EXPECT_EQ(status, 0) << input << ": " << e.str();
    return QImage(QString::fromStdString(Path(out)));
  }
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
      ASSERT_FALSE(p.qt.isNull());
      ASSERT_FALSE(p.cairo.isNull());
      EXPECT_EQ(p.cairo.size(), p.qt.size());
      EXPECT_GE(ShareWithin(p.qt, p.cairo, kLevels), kAgreeing);
    }
}

TEST_F(CairoPictureTest, TheComparisonTellsAnotherMapOrAShiftedOneApart) {
  // What the check above must not let through: a different bulletin's map,
  // or the same map drawn a few pixels off.
  const Pictures winter = Both(kSource + "/samples/WINTER.DAT", "classic");
  const Pictures spring = Both(kSource + "/samples/SPRING.DAT", "classic");
  EXPECT_LT(ShareWithin(winter.qt, spring.cairo, kLevels), kAgreeing);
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
  EXPECT_EQ(ShareWithin(winter.qt, winter.cairo.scaled(100, 100), kLevels), 0);
}

TEST_F(CairoPictureTest, TextThatIsNoUtf8IsDrawnAndTheRestOfTheMapToo) {
  // Cairo stops drawing on a context that was given bad UTF-8; the picture
  // area shows such bytes as replacement characters and goes on.
  const struct {
    const char* name;
    std::string text;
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
    const QString decoded = QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
    EXPECT_EQ(decoded.toUtf8().toStdString(), valid) << "not valid UTF-8";
    EXPECT_EQ(valid == text, already_valid);
    EXPECT_EQ(valid.find("\xEF\xBF\xBD") != std::string::npos, !already_valid);
    RecordingCanvas drawing;
    drawing.SetBackColour(Rgb(255, 255, 255));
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
