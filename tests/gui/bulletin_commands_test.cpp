// Reading a published bulletin text through "ファイル" and marking the entries
// against one through "照合": the text must leave the store and the three
// entry windows' rows exactly as typing the same bulletin does.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/TENKU10.h"
#include "app/qt_ui.h"
#include "dialogs/report_window.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "store/text_rules.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, so Shift-JIS text and the CR LF pairs of a saved file are
// not altered on the way to disk. An existing file is replaced.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be read comes back as a marker text, so a comparison with the wanted bytes
// fails and shows the reason instead of throwing from std::get.
std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
}

// An autumn evening: a few stations (one calm, one without a report), three
// ships (one a buoy, one calm), an occluded low with its fronts, a typhoon
// whose pressure follows in the next sentence, and an isobar.
constexpr const char* kAutumn =
    "気象通報です。\n\n各地の天気です。\n"
    "石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。\n"
    "那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。\n"
    "名瀬では、静穏、霧雨、997ヘクトパスカル、20度。\n"
    "稚内では、北西の風、風力6、雪、08ヘクト\nパスカル、マイナス2度。\n"
    "根室では、入電がありません。\n\n"
    "船舶の報告です。\n"
    "北緯35度20分、東経140度40分では、南西の風、風力5、雨、1002ヘクトパスカル。\n"
    "北緯29度、東経135度の海洋ブイでは、東の風、風力4、天気曇り、気圧998ヘクトパスカル。\n"
    "北緯40度、東経150度では、静穏、晴れ、1020ヘクトパスカル。\n\n"
    "漁業気象です。\n"
    "北緯45度、東経145度には、990ヘクトパスカルの低気圧があって、東へ毎時30キロで進んでいます。\n"
    "中心から閉塞前線が北緯44度、東経150度にのび、そこから温暖前線が北緯40度、東経155度に、"
    "寒冷前線が北緯38度、東経148度を通って、北緯33度、東経140度に達しています。\n"
    "台風第21号は、北緯20度30分、東経130度にあって、北北西へ毎時20キロで進んでいます。\n"
    "中心気圧は955ヘクトパスカルです。\n"
    "日本付近を通る1016ヘクトパスカルの等圧線は、北緯30度、東経120度、北緯33度、東経125度を通っています。\n";

// The values are row indexes of the "Syurui" list, which Item() passes straight to Select(); they
// have to follow the order of that list.
enum Kind { kLowKind = 1, kTyphoonKind = 2, kWarm = 3, kCold = 4, kOccluded = 6, kIsobar = 7 };

class BulletinCommands : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedUi ui;
  // Held by pointer so that a test can change to a fresh window halfway. The window works with
  // `ui`, so `ui` is declared before it and outlives it.
  std::unique_ptr<Tenku10> w = std::make_unique<Tenku10>(ui);

  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // Type() is given no target: the text goes to whatever has the focus, so FocusOn() must come
  // first.
  void Fill(QWidget* window, const char* box, const QString& text) {
    FocusOn(window, box);
    Type(text);
  }

  // The row is chosen first, since the other fields belong to it, and "Tugi" enters the whole
  // report at the end. Directions count sixteenths of a circle from north by way of west: 0 is 北,
  // 2 北西, 6 南西, 12 東, 14 北東 and 15 北北東. A calm is typed as direction 0 with force 0.
  void Station(int row, int direction, int force, int weather, const char* pressure, const char* temperature) {
    QWidget* t = w->tenki();
    Find<ComboList>(t, "KansokuData")->Select(row);
    Find<ComboList>(t, "Huukou")->Select(direction);
    Fill(t, "Huuryoku", QString::number(force));
    Find<ComboList>(t, "Tenki")->Select(weather);
    Fill(t, "Kiatu", pressure);
    Fill(t, "Ondo", temperature);
    Click(t, "Tugi");
  }
  // Unlike Station(), this chooses no row: the reports go in one after another in the order of the
  // calls, so that order must be the bulletin's.
  void Ship(int latitude, int longitude, int direction, int force, int weather, const char* pressure) {
    QWidget* k = w->kaiyou();
    Fill(k, "Hokui", QString::number(latitude));
    Fill(k, "Toukei", QString::number(longitude));
    Find<ComboList>(k, "Huukou")->Select(direction);
    Fill(k, "Huuryoku", QString::number(force));
    Find<ComboList>(k, "Tenki")->Select(weather);
    Fill(k, "Kiatu", pressure);
    Click(k, "Tugi");
  }
  // Front points leave the pressure at its empty default, as the bulletin gives them none; centres
  // and isobar points pass one.
  void Item(Kind kind, int latitude, int longitude, const char* pressure = "") {
    QWidget* g = w->gyogyou();
    Fill(g, "Hokui", QString::number(latitude));
    Fill(g, "Toukei", QString::number(longitude));
    Fill(g, "Kiatu", pressure);
    Find<ComboList>(g, "Syurui")->Select(kind);
    Click(g, "Tugi");
  }

  // kAutumn typed while listening.
  void TypeAutumn() {
    w->Run("cntTenki");
    ShowActive(w->tenki());
    Station(0, 14, 4, 2, "1016", "21");
    Station(1, 15, 3, 0, "15", "22");
    Station(3, 0, 0, 3, "997", "20");
    // The bulletin says only "08ヘクトパスカル", broken over two lines. Typing 1008 here makes the
    // comparison prove that the reader fills in the thousand and joins the broken line. 根室, which
    // has no report, is not typed at all.
    Station(28, 2, 6, 4, "1008", "-2");
    w->tenki()->hide();
    w->Run("cntSenpaku");
    ShowActive(w->kaiyou());
    // Positions are typed in whole degrees: 35度20分 becomes 35 and 140度40分 becomes 141, and the
    // reader has to round the same way.
    Ship(35, 141, 6, 5, 3, "1002");
    Ship(29, 135, 12, 4, 2, "998");
    Ship(40, 150, 0, 0, 1, "1020");
    w->kaiyou()->hide();
    w->Run("cntGyogyou");
    ShowActive(w->gyogyou());
    Item(kLowKind, 45, 145, "990");
    // The occluded front starts at the low's centre, so this button stands for its first point, 45
    // and 145; the Item() call after it gives only the far end.
    Click(w->gyogyou(), "cmdTyuusin");
    Item(kOccluded, 44, 150);
    // "そこから" in the bulletin: the warm front starts where the occluded one ended, at 44 and 150.
    // The cold front's start is the same point, but is typed out below.
    Click(w->gyogyou(), "cmdSoko");
    Item(kWarm, 40, 155);
    Item(kCold, 44, 150);
    Item(kCold, 38, 148);
    Item(kCold, 33, 140);
    Item(kTyphoonKind, 20, 130, "955");
    Item(kIsobar, 30, 120, "1016");
    Item(kIsobar, 33, 125, "1016");
    w->gyogyou()->hide();
  }

  QStringList Rows(EntryWindow* window) {
    QStringList out;
    for (int i = 0; i < window->RowCount(); ++i) out << window->RowText(i);
    return out;
  }
  std::vector<QStringList> AllRows() { return {Rows(w->tenki()), Rows(w->kaiyou()), Rows(w->gyogyou())}; }

  // The answer to the file dialog is queued before the command runs, because the dialog is
  // answered during Run(). Assigning `ui.files` also drops answers left from earlier steps.
  void LoadText(const std::string& name, const std::string& bytes) {
    Put(Path(name), bytes);
    ui.files = {ScriptedUi::Chosen(Path(name))};
    w->Run("cntBunLoad");
  }
  // A function that returns a value cannot use ASSERT_NE, so a missing window is recorded as a
  // failure and gives empty text, which later searches then fail to match.
  std::string Shown(ReportWindow* r) {
    EXPECT_NE(r, nullptr);
    return r ? Find<QPlainTextEdit>(r, "Naiyou")->toPlainText().toStdString() : std::string();
  }
};

TEST_F(BulletinCommands, ReadingTheTextGivesWhatTypingItGives) {
  TypeAutumn();
  const std::vector<QStringList> typed_rows = AllRows();
  const std::string typed_file = WriteObservationFile(w->store());

  // A fresh window has nothing unsaved, so the file dialog is the only thing asked below. The
  // typed results were copied out first because the old window goes away here.
  w = std::make_unique<Tenku10>(ui);
  // Puts a value in the pressure grid, so that the FieldComputed() check below sees whether
  // reading drops an old field, not merely that there never was one.
  w->store().KiatuGrid[0][0] = 101300;
  ui.asked.clear();
  LoadText("AUTUMN.TXT", ToShiftJis(kAutumn).value());
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].kind, Asked::Kind::File);
  EXPECT_EQ(ui.asked[0].request.title, "気象通報の文の読みこみ");
  EXPECT_EQ(ui.asked[0].request.pattern, "*.TXT");
  EXPECT_EQ(AllRows(), typed_rows);
  EXPECT_EQ(WriteObservationFile(w->store()), typed_file);
  EXPECT_FALSE(w->store().FieldComputed());
  // The next entry goes after the last report, as after typing.
  EXPECT_EQ(Find<ComboList>(w->kaiyou(), "KansokuData")->Selected(), 2);
  const std::string review = Shown(w->bulletinReview());
  // Each sentence quoted beside its line, with what was done with it.
  EXPECT_NE(review.find("17行目　「北緯45度、東経145度には、990ヘクトパスカルの低気圧があって、"
                        "東へ毎時30キロで進んでいます」\n"
                        "　　漁業気象の 1 行として入力します（低気圧）。進む速さ、進む向きは入力する所がありません"),
            std::string::npos)
      << review;
}

TEST_F(BulletinCommands, ATextWithNothingUnderstoodChangesNothingAndSaysSo) {
  TypeAutumn();
  const std::vector<QStringList> rows = AllRows();
  const std::string file = WriteObservationFile(w->store());
  ui.asked.clear();
  ui.save_answers = {SaveAnswer::DontSave};  // the typed entries are unsaved
  LoadText("NOTHING.TXT", "あしたは\n晴れるでしょう。\n\nおやすみなさい");
  EXPECT_EQ(AllRows(), rows);
  EXPECT_EQ(WriteObservationFile(w->store()), file);
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("何も変えていません。"), std::string::npos);
  EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
  // The first sentence runs over two lines; it is quoted joined, under the number of the line
  // where it starts.
  const std::string review = Shown(w->bulletinReview());
  EXPECT_NE(review.find("1行目　「あしたは晴れるでしょう」\n　　わからない文です"), std::string::npos) << review;
}

TEST_F(BulletinCommands, AFileThatCannotBeReadIsNamed) {
  ui.files = {ScriptedUi::Chosen(Path("MISSING.TXT"))};
  w->Run("cntBunLoad");
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("MISSING.TXT"), std::string::npos);
  EXPECT_EQ(w->bulletinReview(), nullptr);
}

TEST_F(BulletinCommands, TheCheckIsShownAndSavedAsText) {
  TypeAutumn();
  {  // 那覇: 北 for 北北東, a slip as the window would enter it
    // Only the direction changes; the row's present text is handed back as it was. Index 1 is the
    // row that TypeAutumn() filled for 那覇.
    StationReport r = w->model().stations()[1].report;
    r.direction = 0;
    ASSERT_EQ(w->model().PutStation(1, r, w->model().stations()[1].row), EditResult::Done);
  }
  // Written as UTF-8 here, where the reading test above uses Shift-JIS, so between them the tests
  // cover both encodings.
  Put(Path("AUTUMN.TXT"), kAutumn);
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path("AUTUMN.TXT"))};
  w->Run("cntSyougou");
  ASSERT_FALSE(ui.asked.empty());
  EXPECT_EQ(ui.asked[0].request.pattern, "*.TXT;*.DAT");
  const std::string report = Shown(w->checkWindow());
  EXPECT_NE(report.find("那覇　風向 北（入力）／北北東（発表）"), std::string::npos) << report;
  // 4 stations of five fields but the calm one's direction, 3 ships of six
  // but the calm one's direction, 3 centres and 2 isobar points of three,
  // 7 front points of two: one field wrong.
  EXPECT_NE(report.find("得点　61／62"), std::string::npos) << report;

  ui.files = {ScriptedUi::Chosen(Path("RESULT"))};
  EXPECT_TRUE(w->checkWindow()->Save());
  // The window's text has bare line feeds; the saved file must have CR LF and be in Shift-JIS. The
  // name was chosen without an extension, and the save adds ".TXT".
  std::string want;
  for (char c : report) want += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Bytes(Path("RESULT.TXT")), ToShiftJis(want).value());

  // A save that fails says so.
  ui.files = {ScriptedUi::Chosen(Path("NO/SUCH/FOLDER/RESULT.TXT"))};
  ui.asked.clear();
  EXPECT_FALSE(w->checkWindow()->Save());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].icon, MessageIcon::Warning);
}

TEST_F(BulletinCommands, TheCheckReplacesAFileOnlyWhenTheListenerSaysSo) {
  TypeAutumn();
  Put(Path("AUTUMN.TXT"), kAutumn);
  ui.files = {ScriptedUi::Chosen(Path("AUTUMN.TXT"))};
  w->Run("cntSyougou");
  ASSERT_NE(w->checkWindow(), nullptr);
  Put(Path("OLD.TXT"), "old");
  const std::string question = "「" + Path("OLD.TXT") + "」は、もうあります。\r\n置き換えますか？";
  // The extension the save gives may name the old file: "OLD" is OLD.TXT.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    ui.asked.clear();
    ui.files = {ScriptedUi::Chosen(Path("OLD"))};
    ui.answers = {replace};
    EXPECT_EQ(w->checkWindow()->Save(), replace);
    // The file dialog comes first, then the question. The round that answers No has to run first:
    // after a Yes the file no longer holds "old", and the last check of the No round would fail.
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].kind, Asked::Kind::Question);
    EXPECT_EQ(ui.asked[1].text, question);
    EXPECT_EQ(ui.asked[1].icon, MessageIcon::Warning);
    EXPECT_EQ(Bytes(Path("OLD.TXT")) == "old", !replace);
  }
  // A new file is written without a question.
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(Path("NEW"))};
  EXPECT_TRUE(w->checkWindow()->Save());
  EXPECT_EQ(ui.asked.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(Path("NEW.TXT")));
}

TEST_F(BulletinCommands, TheResultWindowsCloseByEscAndReturn) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  TypeAutumn();
  Put(Path("AUTUMN.TXT"), kAutumn);
  // Each key closes the window, so the check is run anew in every round. The key goes to the text
  // box, not the window, to show that it closes the report from there too.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    ui.files = {ScriptedUi::Chosen(Path("AUTUMN.TXT"))};
    w->Run("cntSyougou");
    ReportWindow* report = w->checkWindow();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    auto* text = report->findChild<QPlainTextEdit*>("Naiyou");
    ASSERT_NE(text, nullptr);
    QTest::keyClick(text, key);
    EXPECT_FALSE(report->isVisible());
  }
}

TEST_F(BulletinCommands, ACheckAgainstAnObservationFileNeedsNoText) {
  TypeAutumn();
  Put(Path("SAME.DAT"), WriteObservationFile(w->store()));
  ui.files = {ScriptedUi::Chosen(Path("SAME.DAT"))};
  w->Run("cntSyougou");
  const std::string report = Shown(w->checkWindow());
  // The 62 fields are 19 for the stations (4 × 5 less the calm one's direction), 17 for the ships
  // (3 × 6 less one), 6 for the low and the typhoon, 6 for the two isobar points and 14 for the
  // seven front points.
  EXPECT_NE(report.find("得点　62／62（100.0%）"), std::string::npos) << report;
  EXPECT_NE(report.find("ちがいはありません"), std::string::npos) << report;
}

// The real boxes, with the file dialog answered: closing it gives the map
// window the front, as the program's own dialog does.
class BoxesWithAChosenFile : public QtUi {
 public:
  // Names are used up from the front, one for each dialog. There must be one waiting whenever a
  // dialog opens, since front() on an empty deque is undefined.
  std::deque<std::string> files;
  QWidget* map = nullptr;
  FileChoice ChooseFile(const FileRequest&) override {
    FileChoice c = ScriptedUi::Chosen(files.front());
    files.pop_front();
    if (map) {
      map->activateWindow();
      QApplication::setActiveWindow(map);
    }
    return c;
  }
};

TEST(ReportWindowFocus, AfterTheReplaceQuestionTheFocusIsBackInTheReport) {
  QTemporaryDir dir;
  const std::string text = dir.filePath("AUTUMN.TXT").toStdString();
  const std::string saved = dir.filePath("RESULT.TXT").toStdString();
  Put(text, kAutumn);
  Put(saved, "an earlier result\n");
  BoxesWithAChosenFile ui;
  Tenku10 w(ui);
  // Set only now because the window needs `ui` to be built; until then `map` is null and
  // ChooseFile() leaves the activation alone.
  ui.map = &w;
  ui.SetParent(&w);
  ShowActive(&w);
  ui.files = {text};
  w.Run("cntSyougou");
  ReportWindow* report = w.checkWindow();
  ASSERT_NE(report, nullptr);
  ShowActive(report);
  auto* save = report->findChild<QPushButton*>("cmdSave");
  ASSERT_NE(save, nullptr);
  save->setFocus();
  ui.files = {saved};
  // The replace question, answered Yes as the listener does.
  bool asked = false;
  // Queued before the click because save->click() does not return while the question is open; the
  // timer fires inside the box's own event loop and answers it there.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    asked = true;
    box->button(QMessageBox::Yes)->click();
  });
  save->click();
  // Without this the test could pass with no question shown at all, and the focus check would then
  // prove nothing about it.
  EXPECT_TRUE(asked);
  EXPECT_NE(Bytes(saved), "an earlier result\n");
  // ChooseFile() brought the map to the front, so the report has to become the active window again
  // before its button can hold the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(report));
  EXPECT_EQ(QApplication::focusWidget(), save);
}

}  // namespace
}  // namespace soraz
