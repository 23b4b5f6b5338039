// The renderer's views held to the windows' own drawing: the same bulletin
// drawn in the main window, then corrected with the correction window's
// buttons and presses, shown in 3-D, or cut by the cloud cross-section over
// a satellite picture read by the picture command; the window's drawing as
// SVG (what it shows, primitive for primitive, over its picture) is the
// renderer's file byte for byte. Also the core's BMP reader against the
// toolkit's on every kind of BMP it reads.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TENKU10.h"
#include "dialogs/FRMCOLOR.h"
#include "engine/correction_script.h"
#include "engine/recording_canvas.h"
#include "engine/svg_canvas.h"
#include "entry/numeric_box.h"
#include "image/DANMEN.h"
#include "image/bmp_pixels.h"
#include "image/raw_convert.h"
#include "isobar_edit/TEISEI.h"
#include "paint/bmp_picture.h"
#include "render/render.h"
#include "store/colour_list.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/text_rules.h"
#include "support/bmp_fixtures.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

// An unreadable file gives a marker text instead of an exception, so a comparison with real output
// fails and shows why.
std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
}

// Every test follows one pattern: run the renderer in this process on files in the temporary
// directory, do the same work in a live window by menu command, button and press, then compare
// WindowSvg() with the renderer's bytes.
class RenderViewsInTheWindows : public ::testing::Test {
 protected:
  // Must stand before w: members are built in order of declaration, so the window gets a finished
  // ui, and ui outlives it on destruction.
  ScriptedUi ui;
  Tenku10 w{ui};
  QTemporaryDir dir;

  void SetUp() override {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps bytes that look like line ends as they are.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // The sample drawn with every drawing command, as the renderer draws it.
  void DrawSample(const std::string& sample) {
    // Answers are queued before the command that uses them, because Run opens the file dialog and
    // takes its answer before it returns.
    ui.files = {ScriptedUi::Chosen(kSamples + sample)};
    w.Run("cntLoad");
    ui.answers = {true};
    for (const char* command : {"cntTizu", "cntTouatu2", "cntKigou", "cntHuuryoku", "cntZensen"}) w.Run(command);
    // Forgets what loading and drawing asked, so that later checks of the messages see only what
    // the test itself caused.
    ui.asked.clear();
  }

  void LoadPicture(const std::string& path, int kind) {
    FileChoice c = ScriptedUi::Chosen(path);
    // Sets one of the three choices: kind 0 for a BMP file, kind 1 for the four satellite planes.
    c.ImageKind = {kind == 0, kind == 1, kind == 2};
    ui.files = {c};
    ui.answers = {true};  // convert
    w.Run("cntHimawari");
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  }

  // What the picture area shows as SVG: the primitives it keeps, over the
  // satellite picture's file.
  std::string WindowSvg() {
    SvgCanvas svg;
    // An empty name means that no picture lies under the map. The SVG then gets no background, as
    // in the 3-D view.
    const std::string& file = w.canvas().BackgroundPictureFile();
    if (!file.empty()) svg.SetBackgroundPicture(std::get<BmpPixels>(DecodeBmpPixels(file)), file);
    Replay(w.canvas().Shown(), svg);
    // The size is the canvas's own, not that of the widget on the screen, so the window's view
    // size has no part in the comparison.
    return svg.Document(w.canvas().Width(), w.canvas().Height(), w.canvas().BackColour());
  }

  // Returns the bytes of the file named by the last argument but one, so callers must end the list
  // with the output path and then the sample. With {"--image", bmp, "--view3d", v.svg, sample}
  // that is index 3, v.svg. Whatever the renderer prints goes to out if it is given.
  std::string Renderer(std::vector<std::string> args, std::string* out = nullptr) {
    std::ostringstream o, e;
    const int status = RenderMain(args, o, e, nullptr);
    EXPECT_EQ(status, 0) << e.str();
    if (out) *out = o.str();
    return Bytes(args[args.size() - 2]);
  }

  void Press(Qt::MouseButton button, int x, int y) { QTest::mouseClick(w.picture(), button, {}, QPoint(x, y)); }
  void Click(QWidget* window, const char* name) {
    auto* b = window->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
};

TEST_F(RenderViewsInTheWindows, TheScriptsStepsAreTheCorrectionWindowsButtonsAndPresses) {
  const std::string script =
      "query 200 150\nplus L 200 150\nplus R 200 150\nminus L 120 260\nminus R 120 260\nquery 380 20\n"
      "average\ninterval 3\nplus L 40 40\nredraw\nquery 500 300\n";
  std::string printed;
  const std::string rendered = Renderer(
      {"--correct", Write("c.txt", script), "--cnt", Path("r.CNT"), "--svg", Path("r.svg"), kSamples + "TYPHOON.DAT"},
      &printed);

  DrawSample("TYPHOON.DAT");
  w.Run("cntSyusei");
  Teisei* t = w.teisei();
  ASSERT_NE(t, nullptr);
  std::string shown;
  // Kept in a variable because the loop below refers to the vector inside it; taken straight from
  // the call's result, that vector could be gone before the first step.
  const auto parsed = ParseCorrectionScript(script);
  for (const CorrectionStep& step : std::get<std::vector<CorrectionStep>>(parsed)) {
    SCOPED_TRACE(step.line);
    const Qt::MouseButton button = step.left_button ? Qt::LeftButton : Qt::RightButton;
    const std::string before = t->Text1();
    // Query, plus and minus only choose a mode and go on to the press below. Average, interval and
    // redraw act by the button alone and skip it.
    switch (step.kind) {
      case CorrectionStep::Kind::Query:
        Click(t, "cmdKiatu");
        break;
      case CorrectionStep::Kind::Plus:
        Click(t, "cmdPlus");
        break;
      case CorrectionStep::Kind::Minus:
        Click(t, "cmdMinus");
        break;
      case CorrectionStep::Kind::Average:
        Click(t, "cmdHeikin");
        continue;
      case CorrectionStep::Kind::Interval:
        // The input box opens during the click, so its answer has to be waiting beforehand.
        ui.inputs = {ShortNumber(step.hpa)};
        Click(t, "cmdKankaku");
        continue;
      case CorrectionStep::Kind::Redraw:
        Click(t, "cmdDLine");
        continue;
    }
    // Read after the button and before the press, so a different text afterwards can only come
    // from the press, not from the change of mode.
    const std::string mode_text = t->Text1();
    Press(button, step.x, step.y);
    // The window shows the node's pressure where the press met the grid.
    if (t->Text1() != mode_text) {
      std::string text = t->Text1();
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      shown += std::to_string(step.line) + "\t" + (text.starts_with(' ') ? text.substr(1) : text) + "\n";
    }
  }
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(WindowSvg(), rendered);
  // The drawing alone could hide a difference in the corrected grid, so the saved isobar data is
  // compared too.
  EXPECT_EQ(WriteIsobarFile(w.store()), Bytes(Path("r.CNT")));
  EXPECT_EQ(printed, shown);
  EXPECT_NE(printed.find("6\t"), std::string::npos);
  EXPECT_EQ(printed.find("11\t"), std::string::npos);
}

// The colours mixed in the colour settings window and taken with OK are the
// renderer's --colours list: the map and the 3-D view drawn with them are
// the renderer's bytes.
TEST_F(RenderViewsInTheWindows, TheColourListIsTheColourWindowsOk) {
  struct Case {
    const char* name;
    std::array<Colour, 11> colours;
    bool view3d;
  };
  std::array<Colour, 11> distinct{}, dark{};
  for (int i = 1; i <= 10; ++i) {
    // Stays within 0 to 255 and gives no two entries the same colour: i = 1 is (25, 241, 10), i =
    // 10 is (205, 160, 73). Swapped entries would therefore show. Entry 0 is left at zero.
    distinct[i] = Rgb(20 * i + 5, 250 - 9 * i, 7 * i + 3);
    dark[i] = Rgb(i, 2 * i, 3 * i);
  }
  // The background black and the text white, the rest as at start-up.
  std::array<Colour, 11> inverted = kDefaultColours;
  inverted[1] = Rgb(0, 0, 0);
  inverted[2] = Rgb(255, 255, 255);
  const Case cases[] = {
      {"start-up", kDefaultColours, false}, {"every one its own", distinct, false},     {"near black", dark, false},
      {"inverted", inverted, false},        {"every one its own, 3-D", distinct, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left its colours in the store; each case starts again from the defaults.
    w.store().IroSettei = kDefaultColours;
    w.Run("cntColor");
    auto* f = w.findChild<frmColor*>();
    ASSERT_NE(f, nullptr);
    for (int item = 1; item <= frmColor::kItems; ++item) {
      f->Select(item);
      // The window lists the background last: item 10 is entry 1, while items 1 to 9 are entries 2
      // to 10.
      const Colour colour = c.colours[item == 10 ? 1 : item + 1];
      const int parts[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
      for (int bar = 0; bar < 3; ++bar)
        f->findChild<RisingScrollBar*>(QStringLiteral("VScroll%1").arg(bar + 1))->SetValue(parts[bar]);
    }
    Click(f, "Command1");
    // Carries out pending deletions now, since no event loop runs between the cases; otherwise
    // findChild could return the closed window in the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui.asked.clear();
    // Checked before any drawing, so that a colour lost in the window is not mistaken for a fault
    // of the renderer.
    ASSERT_EQ(w.store().IroSettei, c.colours);

    const std::string list = ColourListText(c.colours);
    const std::string rendered =
        Renderer({"--colours", list, c.view3d ? "--view3d" : "--svg", Path("c.svg"), kSamples + "WINTER.DAT"});
    DrawSample("WINTER.DAT");
    if (c.view3d) w.Run("cntRittai");
    ui.asked.clear();
    EXPECT_EQ(WindowSvg(), rendered) << list;
  }
}

TEST_F(RenderViewsInTheWindows, The3DViewIsTheMenuCommandsInPlaceOfTheMap) {
  const std::string bmp = Write("P.bmp", EightBitBmp(50, 30));
  const std::string rendered = Renderer({"--image", bmp, "--view3d", Path("v.svg"), kSamples + "WINTER.DAT"});
  DrawSample("WINTER.DAT");
  LoadPicture(bmp, 0);
  w.Run("cntRittai");
  // The 3-D view drops the picture loaded just before. The renderer was given the same picture, so
  // its file must not show it either.
  EXPECT_TRUE(w.canvas().BackgroundPictureFile().empty());
  EXPECT_EQ(WindowSvg(), rendered);
}

TEST_F(RenderViewsInTheWindows, TheSectionIsAPressInTheCrossSectionWindowsMode) {
  std::array<std::string, 4> planes;
  const char* const ends[] = {"B1", "R1", "G1", "E1"};
  for (int p = 0; p < 4; ++p) {
    planes[p].resize(kBetaPlaneMinBytes);
    // A different pattern for each plane, so that planes taken in the wrong order change the
    // result: at i = 100 the four hold 166, 200, 233 and 13.
    for (std::size_t i = 0; i < planes[p].size(); ++i) planes[p][i] = static_cast<char>((i * (p + 5) / 3) % 253);
    Write(std::string("SAT.") + ends[p], planes[p]);
  }
  struct Case {
    const char* option;
    const char* button;
    int x, y;
  };
  // The option names one coordinate and the press has two. The other one, such as y = 77 for
  // v:230, must make no difference to the section.
  for (const Case& c :
       {Case{"v:230", "cmdDTate", 230, 77}, Case{"h:150", "cmdDYoko", 12, 150}, Case{"h:420", "cmdDYoko", 600, 420}}) {
    SCOPED_TRACE(c.option);
    const std::string rendered =
        Renderer({"--image", Path("SAT.B1"), "--section", c.option, "--svg", Path("s.svg"), kSamples + "SPRING.DAT"});
    DrawSample("SPRING.DAT");
    LoadPicture(Path("SAT.B1"), 1);
    w.Run("cntDanmen");
    Click(w.danmen(), c.button);
    Press(Qt::LeftButton, c.x, c.y);
    EXPECT_EQ(WindowSvg(), rendered);
    // Ends the section mode and clears the window away, so the next case opens it afresh.
    Click(w.danmen(), "cmdEnd");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A BMP of every kind the core reads, each pixel as the toolkit decodes it.
TEST(CoreBmpReader, EveryPixelIsTheToolkits) {
  // Writes the low byte first, as BMP fields are stored: 54 in four bytes is 36 00 00 00 in
  // hexadecimal.
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // Headers of Windows (40 bytes) or OS/2 (12 bytes), rows bottom-up or
  // top-down, padded to 4 bytes; pixel (x, y) from a pattern of its own.
  auto bmp = [&](int width, int height, int bits, bool os2, bool top_down, int palette, int info = 40) {
    // Rounds the bits up to whole groups of 32: 37 pixels of 1 bit take 8 bytes, 15 pixels of 24
    // bits take 48 instead of 45.
    const int row = (width * bits + 31) / 32 * 4;
    const int entry = os2 ? 3 : 4;
    // Pixels follow the 14-byte file header, the info header and the palette: 14 + 40 + 256 * 4 =
    // 1078 for 8 bits, but 14 + 12 + 256 * 3 = 794 for OS/2.
    const uint32_t offset = 14 + (os2 ? 12 : info) + palette * entry;
    std::string out = "BM";
    put(out, offset + row * height, 4);
    put(out, 0, 4);
    put(out, offset, 4);
    if (os2) {
      put(out, 12, 4);
      put(out, width, 2);
      put(out, height, 2);
      put(out, 1, 2);
      put(out, bits, 2);
    } else {
      put(out, info, 4);
      put(out, width, 4);
      // A negative height is how a BMP says that its rows run from the top down.
      put(out, static_cast<uint32_t>(top_down ? -height : height), 4);
      put(out, 1, 2);
      put(out, bits, 2);
      for (uint32_t v : {0u, 0u, 0u, 0u, static_cast<uint32_t>(bits <= 8 ? palette : 0), 0u}) put(out, v, 4);
      // The longer headers of 108 and 124 bytes begin with the same 40; the rest is filled with
      // zeros.
      out.append(static_cast<std::size_t>(info - 40), '\0');
    }
    for (int k = 0; k < palette; ++k) {
      // The lowest byte goes out first and is blue, then green, then red: entry 1 is blue 37,
      // green 244, red 5.
      put(out, (37 * k % 256) | (255 - 11 * k % 256) << 8 | (5 * k % 256) << 16, 3);
      if (!os2) out.push_back('\0');
    }
    for (int r = 0; r < height; ++r) {
      std::string bits_row(static_cast<std::size_t>(row), '\0');
      // Fills the padding too, so a reader that took padding for pixels would give wrong colours.
      // The 13 per row makes neighbouring rows differ, which shows a wrong row order.
      for (std::size_t i = 0; i < bits_row.size(); ++i) bits_row[i] = static_cast<char>((i * 29 + r * 13) % 256);
      out += bits_row;
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"1 bit", bmp(37, 11, 1, false, false, 2)},
      {"4 bits", bmp(33, 9, 4, false, false, 16)},
      {"4 bits, short palette", bmp(21, 7, 4, false, false, 16)},
      {"8 bits", bmp(19, 13, 8, false, false, 256)},
      {"16 bits", bmp(17, 5, 16, false, false, 0)},
      {"24 bits", bmp(15, 6, 24, false, false, 0)},
      {"8 bits, Windows 5 header", bmp(19, 13, 8, false, false, 256, 124)},
      {"24 bits, Windows 4 header", bmp(15, 6, 24, false, false, 0, 108)},
      {"32 bits", bmp(14, 6, 32, false, false, 0)},
      {"OS/2 8 bits", bmp(23, 4, 8, true, false, 256)},
      {"OS/2 24 bits", bmp(9, 4, 24, true, false, 0)},
      {"the conversion's",
       BetaPlanesToBmp({std::string(kBetaPlaneMinBytes, '\x5A'), std::string(kBetaPlaneMinBytes, '\x0F'),
                        std::string(kBetaPlaneMinBytes, '\x33'), std::string(kBetaPlaneMinBytes, '\xC3')})},
      {"the fixtures'", EightBitBmp(40, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto toolkit = DecodeBmp(c.file);
    ASSERT_TRUE(std::holds_alternative<BmpPicture>(toolkit)) << std::get<std::string>(toolkit);
    auto core = DecodeBmpPixels(c.file);
    ASSERT_TRUE(std::holds_alternative<BmpPixels>(core)) << std::get<std::string>(core);
    const QImage& image = std::get<BmpPicture>(toolkit).image;
    const BmpPixels& pixels = std::get<BmpPixels>(core);
    // The sizes must agree first, because the loops run over the toolkit's size and read the
    // core's pixels with it.
    ASSERT_EQ(pixels.width, image.width());
    ASSERT_EQ(pixels.height, image.height());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb q = image.pixel(x, y);
        // The count rises at each mismatch, but only the first three are reported, so a wholly
        // wrong picture doesn't flood the log.
        if (pixels.At(x, y) != Rgb(qRed(q), qGreen(q), qBlue(q)) && differing++ < 3)
          ADD_FAILURE() << "(" << x << ", " << y << ")";
      }
    EXPECT_EQ(differing, 0);
  }
  // What the toolkit refuses, the core refuses too.
  for (const std::string& refused : {bmp(19, 13, 8, false, true, 256), std::string("BM"),
                                     EightBitBmp(40, 30).substr(0, 900), std::string("PK\x03\x04 a zip")}) {
    // Both readers answer a refusal with a text in place of a picture. The four inputs are a
    // top-down file, a bare signature, a file cut off at 900 bytes and something that is no BMP.
    EXPECT_TRUE(std::holds_alternative<std::string>(DecodeBmp(refused)));
    EXPECT_TRUE(std::holds_alternative<std::string>(DecodeBmpPixels(refused)));
  }
}

}  // namespace
}  // namespace soraz
