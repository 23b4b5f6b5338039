// The map out of the window: export as PNG, SVG and PDF, the clipboard,
// printing onto the chart form, and the official style chosen in the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/TENKU10.h"
#include "engine/chart_page.h"
#include "render/cairo_picture.h"
#include "render/render.h"
#include "store/file_io.h"
#include "support/picture_match.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

enum Format { kPng, kSvg, kPdf };

FileChoice ExportTo(const std::string& path, Format format) {
  FileChoice c = ScriptedUi::Chosen(path);
  c.ImageKind = {format == kPng, format == kSvg, format == kPdf};
  return c;
}

std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

// The text of a PDF in the order it was drawn (pdftotext of poppler-utils).
std::string PdfText(const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen(("pdftotext -raw '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

class ExportCommands : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();
  QTemporaryDir dir;

  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // The sample read and drawn with every drawing command, as a listener
  // would after the bulletin.
  void DrawSample(const std::string& sample, bool official = false) {
    ui.files = {ScriptedUi::Chosen(kSamples + sample)};
    w.Run("cntLoad");
    if (official) w.Run("cntKisyoutyou");
    ui.answers = {true};  // draw even with few pressures
    for (const char* command : {"cntTizu", "cntTouatu2", "cntKigou", "cntHuuryoku", "cntZensen"}) w.Run(command);
    ui.asked.clear();
  }

  // Every station with a pressure appears by name, in the order of the
  // broadcast, each followed by its pressure before the next station.
  void ExpectStationsInOrder(const std::string& text) {
    std::size_t at = 0;
    int found = 0;
    for (int i = 0; i < s.TitenSu; ++i) {
      if (s.TenkiData[i][4] <= 0) continue;
      // By the names the announcer uses today.
      const std::string printed = PrintedStationName(s.TitenMei[i]);
      const std::size_t name = text.find(printed, at);
      ASSERT_NE(name, std::string::npos) << printed << " missing or out of order";
      const std::size_t line_end = text.find('\n', name);
      const std::string line = text.substr(name, line_end - name);
      EXPECT_NE(line.find(" " + std::to_string(s.TenkiData[i][4]) + " "), std::string::npos) << printed << ": " << line;
      at = name + printed.size();
      ++found;
    }
    EXPECT_GT(found, 40);
  }
};

TEST_F(ExportCommands, PngAndSvgAreWhatSorazRenderDrawsForTheSameData) {
  for (bool official : {false, true}) {
    SCOPED_TRACE(official ? "jma" : "classic");
    DrawSample("WINTER.DAT", official);
    const std::string png = Path(std::string("w") + (official ? "j" : "c") + ".png");
    const std::string svg = Path(std::string("w") + (official ? "j" : "c") + ".svg");
    ui.files = {ExportTo(png, kPng), ExportTo(svg, kSvg)};
    w.Run("cntZuSave");
    w.Run("cntZuSave");
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    const FileRequest& asked = ui.asked[0].request;
    EXPECT_EQ(asked.title, "天気図を画像で保存");
    EXPECT_EQ(asked.pattern, "*.png");
    EXPECT_TRUE(asked.export_options);
    EXPECT_EQ(asked.back_colour, kSaveDialogColour);

    std::ostringstream out, err;
    ASSERT_EQ(RenderMain({"--png", Path("r.png"), "--svg", Path("r.svg"), "--style", official ? "jma" : "classic",
                          kSamples + "WINTER.DAT"},
                         out, err, [](std::ostream&) { return MakeCairoPicture(); }),
              0)
        << err.str();
    const std::string window_png = Bytes(png);
    ASSERT_GT(window_png.size(), 1000u);
    // The renderer draws with cairo: the same picture but for the smoothing.
    QImage window_picture, rendered;
    ASSERT_TRUE(window_picture.loadFromData(QByteArray::fromStdString(window_png)));
    ASSERT_TRUE(rendered.loadFromData(QByteArray::fromStdString(Bytes(Path("r.png")))));
    EXPECT_GE(ShareWithin(window_picture, rendered, kPictureLevels), kPictureAgreement);
    const std::string window_svg = Bytes(svg);
    ASSERT_GT(window_svg.size(), 1000u);
    EXPECT_EQ(window_svg, Bytes(Path("r.svg")));
    EXPECT_EQ(window_svg.find("stroke-width") != std::string::npos, official);
    w.Run("cntNew2");
    w.Run("cntClsLine");
    if (official) w.Run("cntKisyoutyou");
  }
}

TEST_F(ExportCommands, ATypedExtensionChoosesTheFormatOverTheOptionLeftSelected) {
  DrawSample("WINTER.DAT");
  const struct {
    const char* typed;
    Format option;
    const char* written;
    const char* starts;  // the file's first bytes
  } cases[] = {
      {"map2.svg", kPng, "map2.svg", "<?xml"}, {"map3.PNG", kSvg, "map3.png", "\x89PNG"},
      {"map4.pdf", kPng, "map4.pdf", "%PDF"},  {"map5", kSvg, "map5.svg", "<?xml"},  // nothing typed: the option
      {"map6", kPng, "map6.png", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.files = {ExportTo(Path(c.typed), c.option)};
    ui.inputs = {"2026年12月20日 18時"};
    w.Run("cntZuSave");
    EXPECT_TRUE(Bytes(Path(c.written)).starts_with(c.starts)) << c.written;
  }
  // Nothing written under another name beside them.
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path().toStdString())) files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"map2.svg", "map3.png", "map4.pdf", "map5.svg", "map6.png"}));
}

TEST_F(ExportCommands, ThePngIsThePictureAsShownWithItsBackground) {
  QImage satellite(400, 400, QImage::Format_RGB32);
  satellite.fill(QColor(10, 20, 30));
  w.canvas().SetBackgroundPicture(satellite);
  w.Run("cntTizu");
  ui.files = {ExportTo(Path("MAP"), kPng)};
  w.Run("cntZuSave");
  QImage saved(QString::fromStdString(Path("MAP.png")));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w.canvas().Composed());
  EXPECT_EQ(QColor(saved.pixel(5, 5)), QColor(10, 20, 30));
}

TEST_F(ExportCommands, PdfExportAndPrintHoldTheStationsInBroadcastOrder) {
  DrawSample("WINTER.DAT");
  ui.inputs = {"2026年1月5日 16時"};
  ui.files = {ExportTo(Path("page"), kPdf)};
  w.Run("cntZuSave");
  ui.inputs = {"2026年1月6日 16時"};
  ui.printers = {{Path("printed.pdf"), false}};
  w.Run("cntPrint");
  ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  for (auto [file, title] :
       {std::pair{"page.pdf", "2026年1月5日 16時"}, std::pair{"printed.pdf", "2026年1月6日 16時"}}) {
    SCOPED_TRACE(file);
    const std::string text = PdfText(Path(file));
    ASSERT_FALSE(text.empty()) << "pdftotext could not read " << file;
    EXPECT_NE(text.find(std::string("天気図 ") + title), std::string::npos);
    ExpectStationsInOrder(text);
    // The ships and the fishery items follow, as entered.
    const std::size_t ships = text.find("船舶の報告"), items = text.find("漁業気象");
    ASSERT_NE(ships, std::string::npos);
    ASSERT_NE(items, std::string::npos);
    EXPECT_LT(ships, items);
    EXPECT_NE(text.find("低気圧 45 153 970", items), std::string::npos);
  }
  // The title was asked with today's date to change.
  ASSERT_EQ(ui.asked[0].kind, Asked::Kind::File);
  EXPECT_EQ(ui.asked[1].kind, Asked::Kind::Input);
  EXPECT_EQ(ui.asked[1].title, "天気図の題");
}

TEST_F(ExportCommands, ThePrintedTableListsTheEntriesNotAnIsobarFilesPoints) {
  // The typhoon's isobar file, read over the winter bulletin's entries, puts
  // its own centres into the engine's point list and takes the ships out of
  // it; the table is still the entries.
  std::ostringstream out, err;
  ASSERT_EQ(RenderMain({"--cnt", Path("T.CNT"), kSamples + "TYPHOON.DAT"}, out, err, nullptr), 0) << err.str();
  DrawSample("WINTER.DAT");
  ui.files = {ScriptedUi::Chosen(Path("T.CNT"))};
  w.Run("cntTLoad");
  ui.inputs = {"2026年1月5日 16時"};
  ui.printers = {{Path("printed.pdf"), false}};
  w.Run("cntPrint");
  ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  const std::string text = PdfText(Path("printed.pdf"));
  const std::size_t ships = text.find("船舶の報告"), items = text.find("漁業気象");
  ASSERT_NE(ships, std::string::npos) << text;
  ASSERT_NE(items, std::string::npos) << text;
  EXPECT_NE(text.find("41 146 北北西 7 雪 984", ships), std::string::npos) << text;
  EXPECT_NE(text.find("低気圧 45 153 970", items), std::string::npos) << text;
}

TEST_F(ExportCommands, TheBlankFormHasTheStationsAndNoValues) {
  DrawSample("WINTER.DAT");
  ui.printers = {{Path("blank.pdf"), true}};
  w.Run("cntPrintBlank");
  const std::string text = PdfText(Path("blank.pdf"));
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("天気図 年 月 日 時"), std::string::npos);
  EXPECT_NE(text.find(s.TitenMei[0]), std::string::npos);
  EXPECT_NE(text.find(s.TitenMei[53]), std::string::npos);
  EXPECT_EQ(text.find(std::to_string(s.TenkiData[0][4])), std::string::npos);
  EXPECT_EQ(text.find("高"), std::string::npos);  // no analysis on the blank map
  // The grid's degrees, to plot a ship by hand.
  for (const char* degrees : {"90°", "130°", "160°", "50°", "10°"})
    EXPECT_NE(text.find(degrees), std::string::npos) << degrees;
  for (const Asked& a : ui.asked) EXPECT_NE(a.kind, Asked::Kind::Input);
}

TEST_F(ExportCommands, CancelledOrFailedOutputsLeaveTheOldFilesAlone) {
  w.Run("cntTizu");
  std::ofstream(Path("old.pdf"), std::ios::binary) << "OLD";
  // The title box cancelled: no print dialog; the print dialog cancelled:
  // nothing printed, nothing said.
  ui.inputs = {""};
  w.Run("cntPrint");
  ui.inputs = {"x"};
  w.Run("cntPrint");
  int dialogs = 0;
  for (const Asked& a : ui.asked) dialogs += a.kind == Asked::Kind::Print;
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(ui.Messages().empty());

  // Printing into a folder that is not there, a write-protected file, an
  // export into a missing folder: a message each, and no file changed.
  ui.inputs = {"x", "x"};
  ui.printers = {{Path("nodir/p.pdf"), true}};
  w.Run("cntPrint");
  fs::permissions(Path("old.pdf"), fs::perms::owner_read);
  ui.printers = {{Path("old.pdf"), true}};
  w.Run("cntPrint");
  ui.files = {ExportTo(Path("nodir/m.svg"), kSvg), ExportTo(Path("old.pdf"), kPdf)};
  w.Run("cntZuSave");
  ui.inputs = {"x"};
  w.Run("cntZuSave");
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 4u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(messages[i].title, "印刷のエラー");
  for (int i = 2; i < 4; ++i) EXPECT_EQ(messages[i].title, "天気図の保存のエラー");
  for (const Asked& m : messages) EXPECT_EQ(m.icon, MessageIcon::Warning);
  EXPECT_NE(messages[0].text.find("nodir/p.pdf"), std::string::npos);
  EXPECT_EQ(Bytes(Path("old.pdf")), "OLD");
  EXPECT_FALSE(fs::exists(Path("nodir")));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path().toStdString())) ++files;
  EXPECT_EQ(files, 1);  // old.pdf, and no temporary file beside it
  fs::permissions(Path("old.pdf"), fs::perms::owner_all);
}

TEST_F(ExportCommands, CtrlCAndTheMenuCopyThePictureToTheClipboard) {
  w.Run("cntTizu");
  QGuiApplication::clipboard()->clear();
  w.Run("cntCopy");
  QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(ImageCanvas::kWidth, ImageCanvas::kHeight));
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), w.canvas().Composed());

  QGuiApplication::clipboard()->clear();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(ImageCanvas::kWidth, ImageCanvas::kHeight));
}

TEST_F(ExportCommands, TheOfficialStyleIsChosenInTheMenuAndRedrawsTheMap) {
  QAction* item = w.Action("cntKisyoutyou");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_EQ(item->text(), "気象庁式");
  // Nothing drawn yet: the choice draws nothing.
  item->trigger();
  EXPECT_EQ(s.Style, ChartStyle::Official);
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(w.canvas().Shown().empty());
  item->trigger();
  EXPECT_EQ(s.Style, ChartStyle::Classic);
  EXPECT_FALSE(item->isChecked());

  w.Run("cntTizu");
  w.Run("cntKisyoutyou");
  EXPECT_TRUE(item->isChecked());
  ASSERT_FALSE(w.canvas().Shown().empty());
  for (const Primitive& p : w.canvas().Shown()) EXPECT_EQ(p.colour, Rgb(160, 160, 160));
}

}  // namespace
}  // namespace soraz
