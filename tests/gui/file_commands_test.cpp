// The file menu run with scripted dialog answers: what is asked, what is
// written, what is read back into the store and the entry windows, and that
// a broken file or a failed save changes nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/TENKU10.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/entry_rows.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/text_rules.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// A file that can't be read gives a marker instead of an empty string, so a missing file can't
// pass for an empty one in a comparison.
std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the next command reads it. Binary mode keeps "\r\n" as given on every
// platform.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Expected bytes are written as UTF-8 in the tests and converted here; value() throws on text
// without a conversion, which fails the test at once.
std::string Sjis(const std::string& utf8) { return ToShiftJis(utf8).value(); }

// The order of the members matters: w is built from ui and s refers into w, so each must be
// declared after the one it needs. Destruction runs the other way, which takes the window down
// before its ui and the folder last.
class FileCommands : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedUi ui;
  Tenku10 w{ui};
  // A reference to the live store, not a snapshot. A test that compares before and after has to
  // copy it first.
  ObservationStore& s = w.store();

  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // Two ships and a low with a cold front, entered as the windows would.
  void EnterBulletin() {
    // The values are direction, force, weather, pressure and temperature, kept in TenkiData
    // columns 1 to 5. This report is saved as 北東, 3, 晴れ, 1012, 25.
    w.model().PutStation(0, {14, 3, 1, 1012, 25}, "石垣島");
    w.model().PutStation(1, {-1, 2, -1, 1010, -3}, "那覇");  // nothing chosen: negatives
    // Gives ships at 30/135 with 1004 and at 31/136 with 1005, so that swapped rows would show.
    for (int i = 0; i < 2; ++i) w.model().PutShip(i, {30 + i, 135 + i, 2, 4, 3, 1004 + i}, "ship");
    const char* kinds[] = {"低気圧", "寒冷前線", "寒冷前線"};
    // Only the low carries a pressure, 990; the two points of the front have 0. The positions run
    // 40/140, 39/139, 38/138.
    for (int i = 0; i < 3; ++i) w.model().EnterItem(i, {kinds[i], 40 - i, 140 - i, i == 0 ? 990 : 0, "item"});
  }
};

TEST_F(FileCommands, SavingObservationsAsksForANameFixesItsExtensionAndWritesTheFile) {
  EnterBulletin();
  // The typed extension is a wrong one on purpose: the file must appear as bulletin.DAT and not as
  // bulletin.txt.
  ui.files = {ScriptedUi::Chosen(Path("bulletin.txt"))};
  w.Run("cntSave");
  ASSERT_EQ(ui.asked.size(), 1u);
  const FileRequest& r = ui.asked[0].request;
  EXPECT_EQ(r.title, "観測データ保存");
  EXPECT_EQ(r.pattern, "*.dat");
  EXPECT_EQ(r.back_colour, Rgb(255, 192, 192));
  EXPECT_EQ(r.DialogMode, 0);
  EXPECT_FALSE(r.image_options);
  EXPECT_EQ(ui.wait_captions, std::vector<std::string>{"データ保存中"});
  EXPECT_FALSE(fs::exists(Path("bulletin.txt")));
  // Negative choices were made 0 in the store before writing.
  EXPECT_EQ(s.TenkiData[1][1], 0);
  EXPECT_EQ(s.TenkiData[1][3], 0);
  // Only choices are made 0; a temperature below zero is a real value and must survive the save.
  EXPECT_EQ(s.TenkiData[1][5], -3);
  // The store is written out again after the command, so both sides have the negative choices
  // already at 0. This compares the writer with itself, which is why the literal rows below are
  // needed too.
  EXPECT_EQ(Bytes(Path("bulletin.DAT")), WriteObservationFile(s));
  const std::string file = Bytes(Path("bulletin.DAT"));
  // Names are padded by Shift JIS bytes, not characters: 石垣島 takes 6 bytes and 4 spaces to make
  // 10, 北東 takes 4 and 2 to make 6.
  EXPECT_NE(file.find(Sjis("石垣島    ,北東  ,  3 ,晴れ  , 1012 ,  25\r\n")), std::string::npos);
  EXPECT_NE(file.find(Sjis("船舶の報告, 2 \r\n")), std::string::npos);
  EXPECT_NE(file.find(Sjis("漁業気象, 3 \r\n")), std::string::npos);
}

TEST_F(FileCommands, ADotInAFolderNameNoLongerCutsThePath) {
  fs::create_directory(Path("my.maps"));
  ui.files = {ScriptedUi::Chosen(Path("my.maps/obs"))};
  w.Run("cntSave");
  EXPECT_TRUE(fs::exists(Path("my.maps/obs.DAT")));
  // This is the name that cutting the whole path at its first dot would give.
  EXPECT_FALSE(fs::exists(Path("my.DAT")));
  // A name that begins with "." stops the command without a word.
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path(".hidden"))};
  w.Run("cntSave");
  EXPECT_EQ(ui.asked.size(), 1u);
  // The captions were not cleared after the first save, so the one counted here is from that save
  // and the second command showed none.
  EXPECT_TRUE(ui.wait_captions.size() == 1u);
  EXPECT_FALSE(fs::exists(Path(".hidden")));
  EXPECT_FALSE(fs::exists(Path(".DAT")));
}

TEST_F(FileCommands, AFailedSaveSaysSoAndKeepsTheOldFile) {
  Put(Path("OLD.DAT"), "old contents");
  // A folder in the way makes the write fail without relying on file permissions.
  fs::create_directory(Path("OLD.CNT"));  // a folder where the file should go
  ui.files = {ScriptedUi::Chosen(Path("OLD.CNT"))};
  w.Run("cntTSave");
  auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "等圧線データ保存のエラー");
  EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
  EXPECT_NE(messages[0].text.find(Path("OLD.CNT")), std::string::npos);

  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path("missing/OLD.DAT"))};
  w.Run("cntSave");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "観測データ保存のエラー");
  EXPECT_EQ(Bytes(Path("OLD.DAT")), "old contents");
  // OLD.DAT and the folder OLD.CNT are the two entries; a temporary file left behind or a created
  // "missing" folder would make three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 2);
}

TEST_F(FileCommands, ReadingObservationsReplacesTheStoreAndRebuildsTheRows) {
  EnterBulletin();
  ui.files = {ScriptedUi::Chosen(Path("A.DAT"))};
  w.Run("cntSave");
  // Start again from nothing and read the file back.
  w.Run("cntNew2");
  // Puts a pressure into the grid so that the FieldComputed check below shows the read clearing
  // the old field.
  s.KiatuGrid[0][0] = 101300;
  ui.asked.clear();
  ui.wait_captions.clear();
  ui.files = {ScriptedUi::Chosen(Path("A.DAT"))};
  w.Run("cntLoad");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].request.title, "観測データ読みこみ");
  EXPECT_EQ(ui.asked[0].request.back_colour, Rgb(192, 192, 255));
  EXPECT_EQ(ui.wait_captions, std::vector<std::string>{"データ読みこみ中！"});
  EXPECT_FALSE(s.FieldComputed());
  EXPECT_EQ(s.TenkiData[0][4], 1012);
  EXPECT_EQ(s.SenpakuSu, 2);
  EXPECT_EQ(s.GyogyouSu, 3);
  // After a read the point list counts the stations alone, although 2 ships and 3 items are in the
  // store.
  EXPECT_EQ(s.KiatuTenSu, s.TitenSu);
  EXPECT_EQ(s.GyogyouSyurui[2], "寒冷前線");
  EXPECT_EQ(w.tenki()->RowText(0), QString::fromStdString(StationRowAtLoad(s, 0)));
  EXPECT_EQ(w.tenki()->RowText(0), "石垣島    北東    3 晴れ   1012  25");
  EXPECT_EQ(w.kaiyou()->RowCount(), 2);
  // The row was entered as plain "ship", so a match here shows that it was rebuilt from the values
  // read.
  EXPECT_EQ(w.kaiyou()->RowText(1), QString::fromStdString(ShipRowAtLoad(s, 1)));
  EXPECT_EQ(w.gyogyou()->RowCount(), 3);
  EXPECT_EQ(w.gyogyou()->RowText(0), QString::fromStdString(FisheryRowAtLoad(s, 0)));
}

TEST_F(FileCommands, ABrokenObservationFileIsNamedAndChangesNothing) {
  EnterBulletin();
  ui.files = {ScriptedUi::Chosen(Path("GOOD.DAT"))};
  w.Run("cntSave");
  const std::string good = Bytes(Path("GOOD.DAT"));
  // The cases are an empty file, a good file cut in half, a heading that announces 200 stations
  // with no rows after it, and bytes that are not Shift JIS: 0x82 starts a two-byte character,
  // which 0xFF cannot complete.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"EMPTY.DAT", ""},
      {"SHORT.DAT", good.substr(0, good.size() / 2)},
      {"MANY.DAT", Sjis("各地の天気, 200 \r\n")},
      {"NOTSJIS.DAT", std::string("\x82\xA0\x82", 3) + "\xFF\xFF,1\r\n"},
  };
  // Copied after the save, because saving changes the negative choices in the store to 0.
  const ObservationStore before = s;
  const QString ship_row = w.kaiyou()->RowText(1), item_row = w.gyogyou()->RowText(2);
  for (const auto& c : cases) {
    Put(Path(c.name), c.bytes);
    ui.asked.clear();
    ui.files = {ScriptedUi::Chosen(Path(c.name))};
    w.Run("cntLoad");
    auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].title, "観測データ読みこみのエラー") << c.name;
    EXPECT_NE(messages[0].text.find(Path(c.name)), std::string::npos) << c.name;
    // The wait notice has to be closed on the failing path as well.
    EXPECT_EQ(ui.wait_depth, 0);
    // SHORT.DAT begins with valid rows, so a reader that filled the store while parsing would be
    // caught here.
    EXPECT_EQ(s.TenkiData, before.TenkiData) << c.name;
    EXPECT_EQ(s.SenpakuData, before.SenpakuData) << c.name;
    EXPECT_EQ(s.SenpakuSu, before.SenpakuSu) << c.name;
    EXPECT_EQ(s.GyogyouSu, before.GyogyouSu) << c.name;
    EXPECT_EQ(w.kaiyou()->RowText(1), ship_row) << c.name;
    EXPECT_EQ(w.gyogyou()->RowText(2), item_row) << c.name;
  }
}

TEST_F(FileCommands, IsobarFilesAreSavedReadAndDrawn) {
  // The pressure, in hundredths of hPa, rises only with ix, so the isobars run straight down.
  // Column 5 holds 100000 + 40 * 5 = 100200, or 1002 hPa; at 16 pixels a column that is x = 80,
  // the pixel checked at the end.
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = 100000 + 40 * ix;
  s.KiatuTenSu = s.TitenSu + 1;
  s.TitenMei[s.TitenSu + 1] = "高気圧";
  s.KiatuTen[s.TitenSu + 1] = {200, 120};
  ui.files = {ScriptedUi::Chosen(Path("FIELD"))};
  w.Run("cntTSave");
  EXPECT_EQ(ui.asked[0].request.title, "等圧線データ保存");
  EXPECT_EQ(ui.asked[0].request.pattern, "*.cnt");
  EXPECT_EQ(ui.wait_captions, std::vector<std::string>{"データ保存中!"});
  ASSERT_EQ(Bytes(Path("FIELD.CNT")), WriteIsobarFile(s));

  const Grid saved = s.KiatuGrid;
  // With the grid emptied, the values compared below can only have come from the file.
  s.KiatuGrid = {};
  // Entered after the file was saved, so the file knows nothing of these ships.
  for (int k = 0; k < 3; ++k) ASSERT_EQ(w.model().PutShip(k, {30, 140, 1, 2, 3, 1004}, "row"), EditResult::Done);
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path("FIELD.CNT"))};
  w.Run("cntTLoad");
  EXPECT_EQ(ui.asked[0].request.title, "等圧線データ読みこみ");
  EXPECT_EQ(ui.asked[0].request.back_colour, Rgb(192, 192, 255));
  EXPECT_EQ(s.KiatuGrid, saved);
  // The file's point list has its centre after the stations and no ships;
  // the ships entered stay entered.
  EXPECT_EQ(s.ShipsInPointList(), 0);
  EXPECT_EQ(s.ItemsInPointList(), 1);
  EXPECT_EQ(s.SenpakuSu, 3);
  EXPECT_EQ(w.model().ships().size(), 3u);
  EXPECT_EQ(s.TitenMei[s.TitenSu], "高気圧");
  // The isobars are drawn from the loaded grid: 1002 hPa runs at x = 80.
  EXPECT_EQ(QColor(w.canvas().Composed().pixel(80, 200)), QColor(0, 0, 255));
  EXPECT_EQ(ui.Messages().size(), 0u);
}

TEST_F(FileCommands, ABrokenIsobarFileChangesNothing) {
  s.KiatuGrid[3][3] = 101000;
  // Two numbers where the grid needs 26 * 26. They are readable, so a zero left in KiatuGrid[0][0]
  // shows that no part of the file was taken over.
  Put(Path("CUT.CNT"), " 100000 , 100000 \r\n");
  ui.files = {ScriptedUi::Chosen(Path("CUT.CNT"))};
  w.Run("cntTLoad");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "等圧線データ読みこみのエラー");
  EXPECT_EQ(s.KiatuGrid[3][3], 101000);
  EXPECT_EQ(s.KiatuGrid[0][0], 0);
}

TEST_F(FileCommands, DeletingRepeatsTheDialogUntilCancelled) {
  Put(Path("A.DAT"), "a");
  Put(Path("B.DAT"), "b");
  Put(Path("C.CNT"), "c");
  ui.files = {ScriptedUi::Chosen(Path("A.DAT"), 1), ScriptedUi::Chosen(Path("B.DAT"), 1), ScriptedUi::Cancel()};
  ui.answers = {true, true};
  w.Run("cntDel");
  ASSERT_EQ(ui.Of(Asked::Kind::File).size(), 3u);
  for (const auto& a : ui.Of(Asked::Kind::File)) {
    EXPECT_EQ(a.request.title, "観測データ削除");
    EXPECT_EQ(a.request.DialogMode, 1);
    EXPECT_EQ(a.request.back_colour, Rgb(255, 192, 255));
  }
  EXPECT_FALSE(fs::exists(Path("A.DAT")));
  EXPECT_FALSE(fs::exists(Path("B.DAT")));
  ui.asked.clear();
  // The same file is chosen twice, so the second round meets a path that is already deleted.
  ui.files = {ScriptedUi::Chosen(Path("C.CNT"), 1), ScriptedUi::Chosen(Path("C.CNT"), 1)};
  ui.answers = {true, true};
  w.Run("cntTDel");
  EXPECT_FALSE(fs::exists(Path("C.CNT")));
  EXPECT_EQ(ui.asked[0].request.title, "等圧線データ削除");
  // The second time the file is gone: the user is told and the loop ends.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Of(Asked::Kind::File).size(), 2u);
}

TEST_F(FileCommands, EachDeletionIsAskedNamingTheFileAndNoKeepsIt) {
  for (const char* name : {"A.DAT", "B.DAT", "C.CNT"}) Put(Path(name), name);
  struct Case {
    const char* command;
    const char* file;
    const char* title;
    bool yes;
  };
  const Case cases[] = {{"cntDel", "A.DAT", "観測データ削除", false},
                        {"cntDel", "B.DAT", "観測データ削除", true},
                        {"cntTDel", "C.CNT", "等圧線データ削除", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ui.asked.clear();
    // One file is scripted but two dialogs are expected: the second finds no answer left, which
    // ends the loop like a cancel.
    ui.files = {ScriptedUi::Chosen(Path(c.file), 1)};
    ui.answers = {c.yes};
    w.Run(c.command);
    const auto questions = ui.Of(Asked::Kind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, Quoted(Path(c.file)) + "を削除しますか？");
    EXPECT_EQ(questions[0].title, c.title);
    EXPECT_EQ(questions[0].icon, MessageIcon::Warning);
    EXPECT_EQ(fs::exists(Path(c.file)), !c.yes);
    // Either way the dialog comes back for another file.
    EXPECT_EQ(ui.Of(Asked::Kind::File).size(), 2u);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

TEST_F(FileCommands, CancelChangesNothing) {
  EnterBulletin();
  // Nothing has been saved yet, so the copy still holds the negative choices. A save that made
  // them 0 before its dialog was answered would fail the comparison below.
  const ObservationStore before = s;
  for (const char* command : {"cntLoad", "cntSave", "cntTLoad", "cntTSave"}) {
    ui.files = {ScriptedUi::Cancel()};
    w.Run(command);
  }
  EXPECT_EQ(s.TenkiData, before.TenkiData);
  // The wait notice belongs to the work after a file is chosen, so a cancelled dialog must not
  // bring it up.
  EXPECT_TRUE(ui.wait_captions.empty());
  EXPECT_EQ(w.kaiyou()->RowCount(), 2);
}

}  // namespace
}  // namespace soraz
