// The satellite image menu run with scripted answers: what each dialog is
// asked, how the chosen image kind is routed, the conversion under the
// please-wait window, what is loaded, saved and deleted, and that a broken
// picture is reported and changes nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/TENKU10.h"
#include "app/qt_ui.h"
#include "engine/map_geometry.h"
#include "image/raw_convert.h"
#include "store/file_io.h"
#include "support/bmp_fixtures.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// The tests compare this text and the two below as a whole, so any change of wording in the
// program must be repeated here.
const std::string kSaveError =
    "画像として保存できるのは、読みこんだ気象衛星画像だけです。等圧線や天気記号の図は保存できません。"
    "等圧線や天気記号の図は「ファイル」の「天気図を画像で保存」で保存するか、"
    "「天気図をコピー」（Ctrl+C）でクリップボードから利用してください。";
const std::string kDeleteError =
    "画像として削除できるのは、ＢＭＰファイル、べたファイル、ウェザーセンサのファイルです。"
    "そのほかのファイルは削除できません。";
const std::string kQuestion = "ＢＭＰファイルに変換してから読み込みます。\r\n時間がかかりますがよろしいですか？";

// The order matters: Chosen turns the kind into three flags in this same order.
enum Kind { kBitmap, kBeta, kSensor };

// Builds the answer of a file dialog with image options. Exactly one of the three flags is true,
// for example {false, true, false} for kBeta, and the commands are routed by that flag.
FileChoice Chosen(const std::string& path, Kind kind) {
  FileChoice c = ScriptedUi::Chosen(path);
  c.ImageKind = {kind == kBitmap, kind == kBeta, kind == kSensor};
  return c;
}

// A small picture with a different colour in every pixel.
QImage Picture(int width = 60, int height = 40) {
  // At the default size no channel passes 255: x = 59 gives red 236 and y = 39 gives green 234, so
  // red and green alone tell the pixels apart. At 400 x 400 they wrap, because qRgb keeps only the
  // low eight bits of each channel; x = 64 gives red 0 again.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(4 * x, 6 * y, (x * y) % 256));
  return image;
}

// A QImage comparison also looks at the pixel format, and a picture read back from a file may have
// another one than the picture made here. Bringing both to RGB32 leaves only size and colours to
// differ.
bool SamePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Each test gets its own empty folder, scripted answers and main window. The window holds on to
// ui, so ui must stay declared before w, to be built first and destroyed last.
class ImageCommands : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedUi ui;
  Tenku10 w{ui};

  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
  // Binary mode keeps bytes such as 0x0A as they are. The stream is a temporary, so the file is
  // flushed and closed when the statement ends and can be read at once.
  void Put(const std::string& name, const std::string& bytes) { std::ofstream(Path(name), std::ios::binary) << bytes; }
  // A file that cannot be read gives a marker text, so a missing file shows up as a failed
  // comparison and not as an exception.
  std::string Bytes(const std::string& name) {
    auto read = ReadWholeFile(Path(name));
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : std::string("(unreadable)");
  }
  // Lists folders as well as files, but only the top level. Comparing the whole set also catches
  // files that a command leaves behind by mistake.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path().toStdString())) names.insert(e.path().filename().string());
    return names;
  }
  // The format is named explicitly, so the extension in the file name has no say. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  void PutBmp(const std::string& name, const QImage& image) {
    ASSERT_TRUE(image.save(QString::fromStdString(Path(name)), "BMP"));
  }
  // A beta set whose only set bit is E at the top-left pixel.
  void PutBetaSet(const std::string& stem) {
    // The top bit of byte 0 is the leftmost pixel of the first row: the conversion test finds grey
    // at (0, 0) and black at (1, 0).
    std::string e(32000, '\0');
    e[0] = '\x80';
    Put(stem + ".B1", std::string(32000, '\0'));
    Put(stem + ".R1", std::string(32000, '\0'));
    Put(stem + ".G1", std::string(32000, '\0'));
    Put(stem + ".E1", e);
  }
  // Replaces all file answers still queued and does not check the outcome; a test that depends on
  // the picture must look at the messages or the canvas itself.
  void LoadBmp(const std::string& name) {
    ui.files = {Chosen(Path(name), kBitmap)};
    w.Run("cntHimawari");
  }
  QImage Background() { return w.canvas().BackgroundPicture(); }
};

TEST_F(ImageCommands, LoadingABmpPutsItUnderTheDrawing) {
  PutBmp("sat.bmp", Picture());
  DrawMap(w.store(), w.canvas());
  // Kept from before the load, to show that loading changes only the picture underneath and leaves
  // the drawing alone.
  const QImage drawing = w.canvas().DrawingLayer();
  LoadBmp("sat.bmp");

  // The file dialog is the only thing asked: a BMP needs no conversion, so neither the question
  // nor the please-wait window appears.
  ASSERT_EQ(ui.asked.size(), 1u);
  const FileRequest& r = ui.asked[0].request;
  EXPECT_EQ(r.title, "画像読みこみ");
  EXPECT_EQ(r.pattern, "*.bmp");
  EXPECT_EQ(r.back_colour, Rgb(255, 192, 255));
  EXPECT_TRUE(r.image_options);
  EXPECT_EQ(r.DialogMode, 0);
  EXPECT_TRUE(ui.wait_captions.empty());
  ASSERT_TRUE(w.canvas().HasBackgroundPicture());
  EXPECT_TRUE(SamePixels(Background(), Picture()));
  EXPECT_EQ(w.canvas().DrawingLayer(), drawing);
  // The composed map shows the picture where nothing is drawn over it.
  EXPECT_EQ(QColor(w.canvas().Composed().pixel(59, 39)), QColor(Picture().pixel(59, 39)));
}

TEST_F(ImageCommands, ABetaSetIsConvertedUnderTheRedPleaseWaitWindowThenLoaded) {
  PutBetaSet("SAT");
  ui.answers = {true};
  ui.files = {Chosen(Path("SAT.B1"), kBeta)};
  w.Run("cntHimawari");

  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[1].kind, Asked::Kind::Question);
  EXPECT_EQ(ui.asked[1].text, kQuestion);
  EXPECT_EQ(ui.asked[1].title, "べたファイルの読み込みの注意");
  EXPECT_EQ(ui.asked[1].icon, MessageIcon::Warning);
  EXPECT_EQ(ui.wait_colours, std::vector<Colour>{Rgb(255, 0, 0)});
  // One caption from opening the window and one for each of the 400 rows. Caption k counts down to
  // 400 - k, so caption 1 says 399 and caption 400 says 0.
  ASSERT_EQ(ui.wait_captions.size(), 401u);
  EXPECT_EQ(ui.wait_captions[0], "ちょっと待ってね（計算中）");
  EXPECT_EQ(ui.wait_captions[1], "あと 399 ラインです");
  EXPECT_EQ(ui.wait_captions[400], "あと 0 ラインです");
  // Back at zero, every wait window that was begun has been ended.
  EXPECT_EQ(ui.wait_depth, 0);

  // 400 pixels at 4 bits make 200 bytes a row, already a multiple of four, so 400 rows take 80000
  // bytes. The headers of 14 and 40 bytes and a palette of 16 x 4 bytes add 118.
  EXPECT_EQ(fs::file_size(Path("SAT.BMP")), 80118u);
  ASSERT_TRUE(w.canvas().HasBackgroundPicture());
  EXPECT_EQ(Background().size(), QSize(400, 400));
  // Only the E bit is set here, and it alone gives mid grey. The black neighbour shows that the
  // bits of a byte are read from the top down.
  EXPECT_EQ(QColor(Background().pixel(0, 0)), QColor(128, 128, 128));
  EXPECT_EQ(QColor(Background().pixel(1, 0)), QColor(0, 0, 0));
}

TEST_F(ImageCommands, ASensorFileIsConvertedUnderOrangeAndNoConvertsNothing) {
  // The planes begin at byte 1, not at byte 0, which is why the bit goes into file[1].
  std::string file(320001, '\0');
  file[1] = '\x80';  // first plane, top-left pixel: value 8
  Put("forg.001", file);
  // The first run answers No. It must end before the conversion starts, with no wait window, no
  // BMP and no picture.
  ui.answers = {false};
  ui.files = {Chosen(Path("forg.001"), kSensor)};
  w.Run("cntHimawari");
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[1].title, "ウェザーセンサの読み込みの注意");
  EXPECT_EQ(ui.asked[1].text, kQuestion);
  EXPECT_TRUE(ui.wait_captions.empty());
  EXPECT_FALSE(fs::exists(Path("forg.BMP")));
  EXPECT_FALSE(w.canvas().HasBackgroundPicture());

  // The first run used up its scripted answers, so both queues are filled again for the run that
  // says Yes.
  ui.answers = {true};
  ui.files = {Chosen(Path("forg.001"), kSensor)};
  w.Run("cntHimawari");
  EXPECT_EQ(ui.wait_colours, std::vector<Colour>{Rgb(255, 136, 0)});
  ASSERT_EQ(ui.wait_captions.size(), 401u);
  // The count falls by two for each of the 400 captions: caption k says 800 - 2k, so 798, 796 and
  // at last 0.
  EXPECT_EQ(ui.wait_captions[1], "あと 798 ラインです");
  EXPECT_EQ(ui.wait_captions[2], "あと 796 ラインです");
  EXPECT_EQ(ui.wait_captions[400], "あと 0 ラインです");
  EXPECT_EQ(fs::file_size(Path("forg.BMP")), 80118u);
  ASSERT_TRUE(w.canvas().HasBackgroundPicture());
  EXPECT_EQ(QColor(Background().pixel(0, 0)), QColor(128, 128, 128));
}

TEST_F(ImageCommands, ABrokenPictureIsReportedAndTheShownOneStays) {
  // The chosen file and the file named in the message are kept apart because they can differ: a
  // beta set is chosen by its B1 file, but the fault may lie in another plane or in the output.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* chosen;
    Kind kind;
    const char* named;  // the file the message names
  } cases[] = {
      {"not a BMP", [&] { Put("note.bmp", "just some text"); }, "note.bmp", kBitmap, "note.bmp"},
      {"a cut BMP",
       [&] {
         PutBmp("cut.bmp", Picture());
         // The 14-byte file header and the 40-byte info header take 54 bytes, so a cut at 40 falls
         // inside the headers.
         fs::resize_file(Path("cut.bmp"), 40);
       },
       "cut.bmp", kBitmap, "cut.bmp"},
      {"a BMP cut in its rows",
       [&] {
         PutBmp("rows.bmp", Picture());
         // Here the headers survive and only pixels are lost: 100 bytes is less than one row of 60
         // x 3 = 180 bytes.
         fs::resize_file(Path("rows.bmp"), fs::file_size(Path("rows.bmp")) - 100);
       },
       "rows.bmp", kBitmap, "rows.bmp"},
      {"missing plane",
       [&] {
         PutBetaSet("NOE");
         fs::remove(Path("NOE.E1"));
       },
       "NOE.B1", kBeta, "NOE.E1"},
      {"short plane",
       [&] {
         PutBetaSet("SHORT");
         fs::resize_file(Path("SHORT.R1"), 1000);
       },
       "SHORT.B1", kBeta, "SHORT.R1"},
      {"short sensor file", [&] { Put("forg.002", std::string(5000, '\0')); }, "forg.002", kSensor, "forg.002"},
      {"output in the way",
       [&] {
         PutBetaSet("WAY");
         // A folder with the name of the output file keeps the conversion from writing its BMP,
         // although all four planes are good.
         fs::create_directory(Path("WAY.BMP"));
       },
       "WAY.B1", kBeta, "WAY.BMP"},
  };
  // With a good picture already shown, each failure can prove that it leaves the old one in place.
  PutBmp("good.bmp", Picture());
  LoadBmp("good.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    // Taken after prepare, since the files of earlier cases stay in the folder. The comparison at
    // the end then shows that the failed load neither left a partial BMP nor removed an input.
    const std::set<std::string> before = Names();
    ui.asked.clear();
    // Set anew for each case, because the BMP cases ask no question and may leave this answer
    // unused.
    ui.answers = {true};
    ui.files = {Chosen(Path(c.chosen), c.kind)};
    w.Run("cntHimawari");
    auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "画像読みこみのエラー");
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(messages[0].text.find("「" + Path(c.named) + "」"), std::string::npos) << messages[0].text;
    EXPECT_EQ(ui.wait_depth, 0);
    EXPECT_TRUE(SamePixels(Background(), Picture()));
    EXPECT_EQ(Names(), before);
  }
}

TEST_F(ImageCommands, SavingWithoutAnImageSaysSoAndCreatesNoFile) {
  DrawMap(w.store(), w.canvas());
  ui.files = {ScriptedUi::Chosen(Path("map"))};
  w.Run("cntGazou");
  // The dialog comes first and the refusal second, so the user has already chosen a name when the
  // message appears.
  ASSERT_EQ(ui.asked.size(), 2u);
  const FileRequest& r = ui.asked[0].request;
  EXPECT_EQ(r.title, "画像の保存");
  EXPECT_EQ(r.pattern, "*.bmp");
  EXPECT_EQ(r.back_colour, Rgb(255, 192, 192));
  EXPECT_FALSE(r.image_options);
  EXPECT_EQ(r.DialogMode, 0);
  EXPECT_EQ(ui.asked[1].kind, Asked::Kind::Message);
  EXPECT_EQ(ui.asked[1].text, kSaveError);
  EXPECT_EQ(ui.asked[1].title, "画像の保存のエラー");
  EXPECT_EQ(ui.asked[1].icon, MessageIcon::Warning);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ImageCommands, SavingWritesOnlyTheImageNotTheDrawingOverIt) {
  const QImage picture = Picture(400, 400);
  PutBmp("sat.bmp", picture);
  LoadBmp("sat.bmp");
  // Gives the 53 entries varying values from 1000 to 1018 in steps of 3; entry 8, for example,
  // gets 1000 + 1 x 3 = 1003.
  for (int i = 0; i < 53; ++i) w.store().TenkiData[i][4] = 1000 + (i % 7) * 3;
  w.Run("cntTouatu2");
  DrawMap(w.store(), w.canvas());
  // A precondition for the rest: if the drawing did not cover any of the picture, saving the
  // composed map by mistake would pass unnoticed.
  ASSERT_FALSE(SamePixels(w.canvas().Composed().copy(0, 0, 400, 400), picture));

  ui.asked.clear();
  // The extension of the chosen name is replaced, so saved.txt becomes saved.BMP and no saved.txt
  // may appear.
  ui.files = {ScriptedUi::Chosen(Path("saved.txt"))};
  w.Run("cntGazou");
  EXPECT_TRUE(ui.Messages().empty());
  QImage saved(QString::fromStdString(Path("saved.BMP")), "BMP");
  ASSERT_FALSE(saved.isNull());
  EXPECT_TRUE(SamePixels(saved, picture));
  EXPECT_FALSE(fs::exists(Path("saved.txt")));

  // "sat.bmp" is the file "sat.BMP" names on the machine the pictures come from.
  ui.files = {ScriptedUi::Chosen(Path("sat"))};
  w.Run("cntGazou");
  // The existing sat.bmp is taken as the target regardless of the case of its extension. Otherwise
  // a file system that tells cases apart would hold a third file, sat.BMP.
  EXPECT_EQ(Names(), (std::set<std::string>{"sat.bmp", "saved.BMP"}));
}

// The saved picture is the loaded file itself: a 4-bit grey picture of a
// conversion does not come back as 24 bits per pixel, nor does anything
// else change its format, padding or palette.
TEST_F(ImageCommands, SavingWritesThePictureByteForByteAsItWasLoaded) {
  // Encodes in memory to give the exact bytes to compare with. The lambda returns a value, so it
  // can use only EXPECT; ASSERT needs a void function.
  auto qt_bmp = [](const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes.toStdString();
  };
  std::string four_bit = BmpHeader();
  // A pattern without short repeats: 37 and 251 share no factor, so 251 bytes in a row all differ.
  // Byte 1 is 37, and byte 7 is 259 % 251 = 8.
  for (std::size_t i = 0; i < kBmpRowBytes * kBmpSide; ++i) four_bit.push_back(static_cast<char>(i * 37 % 251));
  // The sizes are chosen to need row padding where the format has it: 61 pixels of 3 bytes are 183
  // bytes, stored as 184. The trailer lies outside the pixels and must survive as well.
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t bits_per_pixel;
  } cases[] = {
      {"4-bit greys of a conversion", four_bit, 4},
      {"8-bit palette, rows padded", EightBitBmp(37, 5), 8},
      {"24-bit", qt_bmp(Picture(61, 3)), 24},
      {"8-bit with bytes after the pixels", EightBitBmp(16, 16) + "trailer", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Checks the sample itself. A BMP stores its bits per pixel in bytes 28 and 29, low byte
    // first; the casts to uint8_t keep a byte above 127 from turning negative.
    ASSERT_EQ(static_cast<uint8_t>(c.bytes[28]) | static_cast<uint8_t>(c.bytes[29]) << 8, c.bits_per_pixel);
    Put("in.bmp", c.bytes);
    LoadBmp("in.bmp");
    // A failed load would leave the picture of the previous case in place, and the save would then
    // write that one.
    ASSERT_TRUE(ui.Messages().empty());
    ui.files = {ScriptedUi::Chosen(Path("out"))};
    w.Run("cntGazou");
    EXPECT_TRUE(ui.Messages().empty());
    // Sizes first: a picture rewritten in another format shows there.
    const std::string saved = Bytes("out.BMP");
    EXPECT_EQ(saved.size(), c.bytes.size());
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both byte strings in full on a
    // failure.
    EXPECT_TRUE(saved == c.bytes);
  }
}

TEST_F(ImageCommands, AConvertedPictureIsSavedAsTheBmpTheConversionWrote) {
  PutBetaSet("SAT");
  ui.answers = {true};
  // The two answers are taken in order: the first by the load, the second by the save.
  ui.files = {Chosen(Path("SAT.B1"), kBeta), ScriptedUi::Chosen(Path("copy"))};
  w.Run("cntHimawari");
  w.Run("cntGazou");
  EXPECT_TRUE(ui.Messages().empty());
  const std::string saved = Bytes("copy.BMP");
  // Bytes gives the same marker for every file it cannot read, and two markers would compare
  // equal. The size check rules that out.
  EXPECT_EQ(saved.size(), kBmpFileBytes);
  EXPECT_TRUE(saved == Bytes("SAT.BMP"));
}

TEST_F(ImageCommands, AFailedSaveNamesTheFileAndItsCauseAndKeepsTheOldFile) {
  PutBmp("sat.bmp", Picture());
  LoadBmp("sat.bmp");
  // The name "dir" becomes dir.BMP on saving and so meets this folder.
  fs::create_directory(Path("dir.BMP"));
  const std::pair<std::string, std::string> cases[] = {
      {"dir", "同じ名前のフォルダーがあります。"},
      {"gone/new", "保存先のフォルダーが見つかりません。"},
  };
  for (const auto& [name, cause] : cases) {
    SCOPED_TRACE(name);
    ui.asked.clear();
    ui.files = {ScriptedUi::Chosen(Path(name))};
    w.Run("cntGazou");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, Quoted(Path(name + ".BMP")) + "に保存できませんでした。\r\n" + cause);
    EXPECT_EQ(ui.Messages()[0].title, "画像の保存のエラー");
  }
  EXPECT_TRUE(fs::is_directory(Path("dir.BMP")));
  // A name that begins with "." stops without a word.
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path(".BMP"))};
  w.Run("cntGazou");
  // The single entry is the file dialog itself; no message follows it.
  EXPECT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(Names(), (std::set<std::string>{"sat.bmp", "dir.BMP"}));
}

TEST_F(ImageCommands, DeletingABetaSetRemovesItsFourFilesAndAsksAgain) {
  PutBetaSet("SAT");
  // A second set in the same folder shows that only files with the chosen stem are removed.
  PutBetaSet("KEEP");
  ui.files = {Chosen(Path("SAT.B1"), kBeta)};
  ui.answers = {true};
  w.Run("cntGDel");
  EXPECT_EQ(Names(), (std::set<std::string>{"KEEP.B1", "KEEP.R1", "KEEP.G1", "KEEP.E1"}));
  // The question names the four files before any goes.
  const auto questions = ui.Of(Asked::Kind::Question);
  ASSERT_EQ(questions.size(), 1u);
  // R, G, B, E is also the order of deletion, as the test with a missing B1 shows.
  EXPECT_EQ(questions[0].text, Quoted(Path("SAT.R1")) + "\r\n" + Quoted(Path("SAT.G1")) + "\r\n" +
                                   Quoted(Path("SAT.B1")) + "\r\n" + Quoted(Path("SAT.E1")) + "を削除しますか？");
  const auto dialogs = ui.Of(Asked::Kind::File);
  ASSERT_EQ(dialogs.size(), 2u);  // asked again, then cancelled
  for (const Asked& a : dialogs) {
    EXPECT_EQ(a.kind, Asked::Kind::File);
    EXPECT_EQ(a.request.title, "画像ファイル削除");
    EXPECT_EQ(a.request.pattern, "*.bmp");
    EXPECT_EQ(a.request.back_colour, Rgb(255, 192, 255));
    EXPECT_TRUE(a.request.image_options);
    EXPECT_EQ(a.request.DialogMode, 1);
  }
}

TEST_F(ImageCommands, DeletingRoutesByTheChosenKind) {
  PutBmp("pic.bmp", Picture());
  PutBmp("other.BMP", Picture());
  Put("forg.003", "sensor");
  Put("forg.BMP", "converted");
  // As with saving, other.txt stands for other.BMP. The sensor file is deleted alone: forg.BMP,
  // with the same stem, stays.
  ui.files = {Chosen(Path("pic.bmp"), kBitmap), Chosen(Path("other.txt"), kBitmap), Chosen(Path("forg.003"), kSensor)};
  ui.answers = {true, true, true};
  w.Run("cntGDel");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(Names(), std::set<std::string>{"forg.BMP"});
  // Three choices and a fourth dialog, which finds no answer left and counts as cancelled.
  EXPECT_EQ(ui.Of(Asked::Kind::File).size(), 4u);
}

TEST_F(ImageCommands, ARefusedDeletionKeepsTheFilesAndAsksForAnother) {
  PutBetaSet("SAT");
  PutBmp("pic.bmp", Picture());
  ui.files = {Chosen(Path("SAT.B1"), kBeta), Chosen(Path("pic.bmp"), kBitmap)};
  ui.answers = {false, false};
  w.Run("cntGDel");
  EXPECT_EQ(Names(), (std::set<std::string>{"SAT.B1", "SAT.R1", "SAT.G1", "SAT.E1", "pic.bmp"}));
  EXPECT_EQ(ui.Of(Asked::Kind::Question).size(), 2u);
  // A refusal does not end the command: each one leads back to the dialog, and the third dialog is
  // cancelled.
  EXPECT_EQ(ui.Of(Asked::Kind::File).size(), 3u);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ImageCommands, AFailedDeletionStopsWithItsMessage) {
  PutBetaSet("SAT");
  fs::remove(Path("SAT.B1"));
  ui.files = {Chosen(Path("SAT.B1"), kBeta), Chosen(Path("never.bmp"), kBitmap)};
  ui.answers = {true};
  w.Run("cntGDel");
  auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kDeleteError);
  EXPECT_EQ(messages[0].title, "画像の削除のエラー");
  EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
  // R1 and G1 went before the missing B1; E1 stays; no further dialog.
  EXPECT_EQ(Names(), std::set<std::string>{"SAT.E1"});
  EXPECT_EQ(ui.Of(Asked::Kind::File).size(), 1u);
  // The second answer is still queued, so the command ended at the failure and did not return to
  // the dialog.
  EXPECT_EQ(ui.files.size(), 1u);

  // A folder is not a picture file.
  fs::create_directory(Path("folder.BMP"));
  // Messages are counted from this list, so the one from the first half has to go.
  ui.asked.clear();
  ui.files = {Chosen(Path("folder.bmp"), kBitmap)};
  ui.answers = {true};
  w.Run("cntGDel");
  EXPECT_EQ(ui.Messages().size(), 1u);
  // The folder is empty, and std::filesystem::remove would delete an empty folder without
  // complaint; it has to be refused before that.
  EXPECT_TRUE(fs::is_directory(Path("folder.BMP")));
}

// Uses the real QtUi, since the scripted one only records the colour. The window is rendered to an
// image and a pixel near its corner is read.
TEST(QtUiWaitColour, ThePleaseWaitWindowShowsTheConversionColour) {
  QtUi ui;
  ui.BeginWait("ちょっと待ってね（計算中）");
  ASSERT_NE(ui.waitWindow(), nullptr);
  ui.SetWaitColour(Rgb(255, 136, 0));
  EXPECT_EQ(QColor(ui.waitWindow()->grab().toImage().pixel(1, 1)), QColor(255, 136, 0));
  ui.EndWait();
}

}  // namespace
}  // namespace soraz
