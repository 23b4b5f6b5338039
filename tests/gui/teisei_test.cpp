// The isobar correction window: its layout, the click modes its buttons
// set, the whole-map operations, saving, closing, and the presses on the
// real map area that the main window turns into corrections.
#include "isobar_edit/TEISEI.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/TENKU10.h"
#include "engine/correction.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/text_rules.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOpenText = "ボタンをクリック\r\nして下さい。\r\n";

// A field that slopes both ways, with isobars in every inner cell, and one
// node sticking out so that smoothing has something to do.
void SlopingField(ObservationStore& s) {
  // Both indices run to 25 inclusive: the map has 26 nodes a side, 16 pixels apart. Values are
  // hundredths of a hPa, so node [0][1] gets 100025, which is 1000.25 hPa.
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = 100000 + 40 * ix + 25 * iy;
  // The plane gives 100000 + 480 + 300 = 100780 here, and the bump makes it 101380.
  s.KiatuGrid[12][12] += 600;
}

// Every primitive of a recording, comparable as a whole.
std::vector<std::string> Drawn(const RecordingCanvas& c) {
  std::vector<std::string> out;
  // One string per primitive, in drawing order, so comparing two vectors also notices a changed
  // order, colour or text.
  for (const Primitive& p : c.primitives)
    out.push_back(std::to_string(static_cast<int>(p.kind)) + " " + std::to_string(p.a) + " " + std::to_string(p.b) +
                  " " + std::to_string(p.c) + " " + std::to_string(p.d) + " " + std::to_string(p.colour) + " " +
                  p.text);
  return out;
}

// Runs the engine's own redraw on an empty recording, so the expected picture follows the grid and
// interval the store holds at the moment of the call. Call it after the action under test.
std::vector<std::string> WholeMap(const ObservationStore& s) {
  RecordingCanvas c;
  RedrawMapAndIsobars(s, c);
  return Drawn(c);
}

// A failed read gives a marker instead of throwing, so the comparison with the expected bytes
// fails and shows why.
std::string Bytes(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
}

// The window on its own, drawing into a recording.
class TeiseiWindow : public ::testing::Test {
 protected:
  // The window is handed s, ui, map and ClickMode, so these are declared before t and exist when
  // its initialiser runs.
  ScriptedUi ui;
  ObservationStore s;
  RecordingCanvas map;
  // Shared with the window, which writes its mode here: "?" for a query, "+" or "-" for a
  // correction, empty once it has closed.
  std::string ClickMode;
  // A QPointer turns null when the window is deleted elsewhere, so TearDown can delete through it
  // in either case. The window is built before SetUp slopes the grid.
  QPointer<Teisei> t = new Teisei(s, ui, map, ClickMode);
  QTemporaryDir dir;

  void SetUp() override { SlopingField(s); }
  // The window has to go before the members it was handed: its destruction still empties
  // ClickMode. Deleting a null pointer does nothing.
  void TearDown() override { delete t.data(); }

  // ASSERT_NE ends this helper alone, not the calling test, so a wrong name records a failure and
  // the test runs on.
  void Click(const char* name) {
    auto* b = t->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
};

TEST_F(TeiseiWindow, IsBuiltAsItsLayoutTableSays) {
  EXPECT_EQ(t->objectName(), "Teisei");
  // Titled, not left for the window manager to call it "soraz".
  EXPECT_EQ(t->windowTitle(), QString::fromUtf8("等圧線の修正"));
  EXPECT_EQ(t->pos(), QPoint(416, 34));
  EXPECT_EQ(t->size(), QSize(152, 319));
  EXPECT_EQ(t->minimumSize(), t->maximumSize());
  EXPECT_FALSE(t->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(t->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(t->palette().color(QPalette::Window), QColor(255, 255, 255));
  EXPECT_EQ(t->palette().color(QPalette::WindowText), QColor(128, 128, 0));

  struct Control {
    const char* name;
    const char* text;
    // Fifteen twips make a pixel, and the values in the table divide evenly. cmdEnd starts at 4200
    // / 15 = 280 and is 585 / 15 = 39 high, so it ends at 319, the height of the window.
    int left, top, width, height;  // twips
  };
  const Control controls[] = {
      {"Label1", "    等圧線の修正", 0, 0, 2295, 255},  {"Text1", "", 0, 240, 2295, 975},
      {"cmdPlus", "気圧　＋", 0, 1200, 1215, 585},      {"cmdMinus", "気圧　－", 1200, 1200, 1155, 585},
      {"cmdKiatu", "気圧？", 0, 1800, 855, 585},        {"cmdKankaku", "間隔", 840, 1800, 735, 585},
      {"cmdHelp", "説明", 1560, 1800, 735, 585},        {"cmdHeikin", "データの平均", 0, 2400, 2295, 585},
      {"cmdDLine", "等圧線を描く", 0, 3000, 2295, 585}, {"cmdSave", "等圧線の保存", 0, 3600, 2295, 585},
      {"cmdEnd", "もどる", 0, 4200, 2295, 585},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = t->findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    // The cast is null for the label and the text box; their colours sit in other palette roles
    // and are checked after the loop.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text(), QString::fromUtf8(c.text));
      EXPECT_EQ(b->palette().color(QPalette::Button), QColor(192, 192, 192));
    }
  }
  auto* label = t->findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8("    等圧線の修正"));
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(128, 255, 128));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  auto* text1 = t->findChild<QPlainTextEdit*>("Text1");
  ASSERT_NE(text1, nullptr);
  EXPECT_EQ(text1->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(text1->palette().color(QPalette::Text), QColor(0, 0, 0));

  // Tab walks the controls in their design order (the label takes no focus).
  const QStringList order = {"cmdHeikin", "cmdDLine", "cmdEnd",  "cmdMinus", "cmdPlus",
                             "cmdSave",   "Text1",    "cmdHelp", "cmdKiatu", "cmdKankaku"};
  QStringList walked;
  QWidget* w = t->findChild<QWidget*>("cmdHeikin");
  // The focus chain is a ring, so the walk ends on coming back to cmdHeikin. The ring also holds
  // widgets outside the list, such as the window itself, which the name filter drops. The size
  // limit ends the walk if more names turn up than expected.
  do {
    if (order.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus)) walked << w->objectName();
    w = w->nextInFocusChain();
  } while (w != t->findChild<QWidget*>("cmdHeikin") && walked.size() <= order.size());
  EXPECT_EQ(walked, order);
}

TEST_F(TeiseiWindow, OpeningAsksAndEachModeButtonSaysWhatAPressWillDo) {
  EXPECT_EQ(ClickMode, "?");
  EXPECT_EQ(t->Text1(), kOpenText);
  struct Case {
    const char* button;
    const char* mode;
    const char* text;
  };
  // cmdKiatu comes last because "?" is also the opening mode: after "-" the button has to set it
  // again for the check to pass.
  const Case cases[] = {
      {"cmdPlus", "+", "気圧増    左 ｸﾘｯｸ 右+２    +.5"},
      {"cmdMinus", "-", "気圧減    左 ｸﾘｯｸ 右 -２    -.5"},
      {"cmdKiatu", "?", "気圧を調べます　地図をクリックしてください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    EXPECT_EQ(ClickMode, c.mode);
    EXPECT_EQ(t->Text1(), c.text);
  }
  // A node's value in hPa, the short number form.
  t->ShowPressure(101250);
  // 101250 / 100 = 1012.5; the blank in front belongs to the number form.
  EXPECT_EQ(t->Text1(), " 1012.5");
  EXPECT_TRUE(map.primitives.empty());
  EXPECT_TRUE(ui.asked.empty());
}

TEST_F(TeiseiWindow, HelpShowsTheFourteenLinesWithTheButtonsAsAPressUsesThem) {
  Click("cmdHelp");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Message);
  EXPECT_EQ(ui.asked[0].title, "等圧線の修正,保存");
  // Lines 4 and 6: the left button moves a node by 2 hPa, the right one by
  // 0.5 hPa (PressesRaiseAndLowerTheNearestNodeByTheButton).
  EXPECT_EQ(ui.asked[0].text,
            "気圧？　　　：地図上の気圧を調べます。\r\n"
            "　　　　　　　調べたい所でクリック。\r\n"
            "気圧＋　　　：気圧を増やしたい所でクリック。\r\n"
            "　　　　　　　左が＋２、右が+0.5hPa\r\n"
            "気圧－　　　：気圧を減らしたい所でクリック。\r\n"
            "　　　　　　　左が－２、右が-0.5hPa\r\n"
            "間隔　　　　：等圧線を何ｈＰａごとに描くか\r\n"
            "　　　　　　　を設定します。\r\n"
            "データの平均：気圧データを平均してから、\r\n"
            "　　　　　　　等圧線を描きます。\r\n"
            "等圧線を描く：画面全体を描きなおします。\r\n"
            "等圧線の保存：等圧線のデータを保存します。\r\n"
            "もどる　　　：等圧線の修正、保存を終わりま\r\n"
            "　　　　　　　す。\r\n");
  EXPECT_EQ(ClickMode, "?");
}

TEST_F(TeiseiWindow, TheIntervalIsAskedAsInTheMainWindowAndAGoodOneRedrawsTheMap) {
  struct Case {
    const char* answer;
    bool accepted;
    // Interval and half interval in hundredths of a hPa: "0.5" gives 50 and 25. A refused answer
    // keeps what was in force, so the rows depend on their order: the refused ones expect the 1000
    // and 500 left by "10".
    float kankaku, hanbun;
  };
  const Case cases[] = {
      {"0.5", true, 50, 25},    {"10", true, 1000, 500},   {"0.4", false, 1000, 500},
      {"11", false, 1000, 500}, {"abc", false, 1000, 500}, {"", false, 1000, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both recordings grow from click to click; they are emptied so that the counts and the
    // picture below belong to this answer.
    ui.asked.clear();
    map.primitives.clear();
    ui.inputs = {c.answer};
    Click("cmdKankaku");
    ASSERT_GE(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Input);
    EXPECT_EQ(ui.asked[0].title, "等圧線の間隔（かんかく）の変更");
    EXPECT_EQ(ui.asked[0].default_text, "2");
    EXPECT_EQ(s.TouatuKankaku, c.kankaku);
    EXPECT_EQ(s.TouatuHanbun, c.hanbun);
    // An empty answer leaves the interval alone without a warning, while the other refused answers
    // bring a second dialog.
    const bool warned = std::string(c.answer) != "" && !c.accepted;
    ASSERT_EQ(ui.asked.size(), warned ? 2u : 1u);
    if (warned) {
      EXPECT_EQ(ui.asked[1].text, "正しい入力をしてください！");
      EXPECT_EQ(ui.asked[1].title, "注意");
    }
    // WholeMap reads the store after the click, so an accepted interval must be stored before the
    // redraw. After a refusal nothing is drawn.
    EXPECT_EQ(Drawn(map), c.accepted ? WholeMap(s) : std::vector<std::string>{});
  }
  // The prompt names the interval in force.
  ui.asked.clear();
  Click("cmdKankaku");
  EXPECT_EQ(ui.asked[0].text, "等圧線は 10hPaごとに描いています。\r\n何hPaごとにしますか？\r\n（0.5から10）");
}

TEST_F(TeiseiWindow, AveragingSmoothsTheGridOnceAndRedrawsAndRedrawingOnlyRedraws) {
  ObservationStore once = s;
  SmoothGrid(once);
  // Guards the test itself: if smoothing changed nothing, the grid comparison below would pass
  // even with a button that left the grid alone.
  ASSERT_NE(once.KiatuGrid, s.KiatuGrid);
  Click("cmdHeikin");
  EXPECT_EQ(s.KiatuGrid, once.KiatuGrid);
  EXPECT_EQ(Drawn(map), WholeMap(once));
  EXPECT_EQ(t->Text1(), "");

  map.primitives.clear();
  // A second smoothing would move the grid away from the single-pass copy, so equality shows that
  // this button draws the grid as it stands.
  Click("cmdDLine");
  EXPECT_EQ(s.KiatuGrid, once.KiatuGrid);
  EXPECT_EQ(Drawn(map), WholeMap(once));
}

TEST_F(TeiseiWindow, SavingWritesTheIsobarFileUnderTheFixedName) {
  s.TitenMei[54] = "高気圧";
  s.KiatuTen[54] = {123, 45};
  s.KiatuTenSu = 55;
  struct Case {
    const char* chosen;
    const char* saved;  // "" for nothing saved
  };
  // The extension is forced to .CNT: added to DATA1, put in place of .TXT for DATA2. ".x" has no
  // name before its dot, and nothing is saved.
  const Case cases[] = {{"DATA1", "DATA1.CNT"}, {"DATA2.TXT", "DATA2.CNT"}, {".x", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui.asked.clear();
    ui.files = {ScriptedUi::Chosen(Path(c.chosen))};
    Click("cmdSave");
    ASSERT_EQ(ui.asked.size(), 1u);  // the dialog only: no message
    const FileRequest& r = ui.asked[0].request;
    EXPECT_EQ(r.title, "等圧線データ保存");
    EXPECT_EQ(r.pattern, "*.cnt");
    EXPECT_EQ(r.back_colour, Rgb(255, 192, 192));
    EXPECT_EQ(r.DialogMode, 0);
    EXPECT_FALSE(r.image_options);
    if (*c.saved) {
      EXPECT_EQ(Bytes(Path(c.saved)), WriteIsobarFile(s));
    }
  }
  EXPECT_TRUE(ui.wait_captions.empty());
  // Only the two saved files are there: nothing for ".x", no leftovers.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 2);

  // Cancel writes nothing.
  ui.files = {ScriptedUi::Cancel()};
  Click("cmdSave");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 2);
}

TEST_F(TeiseiWindow, AFailedSaveSaysSoAndLeavesTheOldFileAlone) {
  fs::create_directory(Path("IN.CNT"));  // a folder where the file would go
  // The two clicks take these answers in order. The first fails because its folder does not exist,
  // the second because IN becomes IN.CNT, which is a directory.
  ui.files = {ScriptedUi::Chosen(Path("missing/A.CNT")), ScriptedUi::Chosen(Path("IN"))};
  Click("cmdSave");
  Click("cmdSave");
  auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const Asked& m : messages) {
    EXPECT_EQ(m.title, "等圧線データ保存のエラー");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
  }
  EXPECT_NE(messages[0].text.find(Path("missing/A.CNT")), std::string::npos);
  EXPECT_NE(messages[1].text.find(Path("IN.CNT")), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_TRUE(fs::is_directory(Path("IN.CNT")));
}

TEST_F(TeiseiWindow, AProtectedFileOrFolderKeepsItsBytes) {
  struct Case {
    const char* file;
    const char* protect;
    mode_t mode;
  } cases[] = {
      // Root writes into any folder, but not over a file nobody may write.
      {"OLD", "OLD.CNT", 0444},
      {"ro/OLD", "ro", 0555},
  };
  fs::create_directory(Path("ro"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protect);
    if (c.mode == 0555 && geteuid() == 0) continue;
    // The temporary stream closes at the end of this statement, so "old" is written out before the
    // mode changes.
    std::ofstream(Path(std::string(c.file) + ".CNT"), std::ios::binary) << "old";
    ::chmod(Path(c.protect).c_str(), c.mode);
    ui.files = {ScriptedUi::Chosen(Path(c.file))};
    // Messages add up over the cases, so each case counts from here rather than from zero.
    const std::size_t before = ui.Messages().size();
    Click("cmdSave");
    ::chmod(Path(c.protect).c_str(), 0755);
    // The mode is back at 0755 before this ASSERT can leave the test; otherwise a user other than
    // root could not clear the temporary folder.
    ASSERT_EQ(ui.Messages().size(), before + 1);
    EXPECT_EQ(ui.Messages().back().icon, MessageIcon::Warning);
    EXPECT_EQ(Bytes(Path(std::string(c.file) + ".CNT")), "old");
  }
}

TEST_F(TeiseiWindow, ClosingByAnyMeansLeavesNoClickMode) {
  Click("cmdPlus");
  Click("cmdEnd");
  EXPECT_EQ(ClickMode, "");
  EXPECT_FALSE(t->isVisible());
  // Closing unloads: the window goes away.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // No event loop runs here, so the deferred deletion had to be delivered by hand before the
  // pointer could turn null. Until then the window was hidden but alive.
  EXPECT_TRUE(t.isNull());

  t = new Teisei(s, ui, map, ClickMode);
  EXPECT_EQ(ClickMode, "?");
  t->show();
  Click("cmdMinus");
  t->close();  // as the window system closes it
  EXPECT_EQ(ClickMode, "");

  // Esc is もどる, as in every other window the map opens.
  t = new Teisei(s, ui, map, ClickMode);
  ShowActive(t);
  Click("cmdPlus");
  // If nothing holds the focus the key goes to the window itself, so the check does not hang on
  // which control was focused.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.data(), Qt::Key_Escape);
  EXPECT_EQ(ClickMode, "");
  EXPECT_FALSE(t->isVisible());

  t = new Teisei(s, ui, map, ClickMode);
  // Deletion without a close must empty the mode too, or it would outlive the window it belongs
  // to.
  delete t.data();
  EXPECT_EQ(ClickMode, "");
}

// The window opened from the main window's menu, and presses on its map.
class TeiseiOnTheMap : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  // The main window's own store, not a copy: what a test writes here is what the menu command and
  // the presses work on. It refers into w and so has to be declared after it.
  ObservationStore& s = w.store();

  void SetUp() override {
    SlopingField(s);
    w.show();
    // A fatal failure in SetUp skips the test body, so no presses are sent to a window that did
    // not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  void Press(Qt::MouseButton button, int x, int y) { QTest::mouseClick(w.picture(), button, {}, QPoint(x, y)); }
  void Click(const char* name) { w.teisei()->findChild<QPushButton*>(name)->click(); }
};

TEST_F(TeiseiOnTheMap, TheMenuRedrawsTheMapAndOpensTheWindowInQueryMode) {
  w.canvas().Line(500, 10, 600, 10, Rgb(255, 0, 0));  // old drawing goes
  w.Run("cntSyusei");
  ImageCanvas expected;
  RedrawMapAndIsobars(s, expected);
  EXPECT_EQ(w.canvas().Composed(), expected.Composed());
  ASSERT_NE(w.teisei(), nullptr);
  EXPECT_TRUE(w.teisei()->isVisible());
  EXPECT_EQ(w.ClickMode, "?");

  // A query press shows the nearest node and changes nothing.
  const Grid before = s.KiatuGrid;
  // 7 / 16 = 0.44 rounds to 0 and 9 / 16 = 0.56 rounds to 1, so node [0][1] answers.
  Press(Qt::LeftButton, 7, 9);
  EXPECT_EQ(w.teisei()->Text1(), ShortNumber(s.KiatuGrid[0][1] / 100.0));
  EXPECT_EQ(s.KiatuGrid, before);

  // Choosing the command again keeps the open window and its mode.
  Teisei* open = w.teisei();
  // The mode moves away from "?" first, because a newly built window would put it back to "?" and
  // be noticed.
  Click("cmdPlus");
  w.Run("cntSyusei");
  EXPECT_EQ(w.teisei(), open);
  EXPECT_EQ(w.ClickMode, "+");
}

TEST_F(TeiseiOnTheMap, PressesRaiseAndLowerTheNearestNodeByTheButton) {
  w.Run("cntSyusei");
  struct Case {
    const char* button;
    Qt::MouseButton mouse;
    int32_t after;
    const char* shown;
  };
  // Starting from 101300, the left button moves the node by 200 (2 hPa) and the right one by 50
  // (0.5 hPa).
  const Case cases[] = {
      {"cmdPlus", Qt::LeftButton, 101500, " 1015"},
      {"cmdPlus", Qt::RightButton, 101350, " 1013.5"},
      {"cmdMinus", Qt::LeftButton, 101100, " 1011"},
      {"cmdMinus", Qt::RightButton, 101250, " 1012.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " " << c.shown);
    // Set again for each case, since a press changes the stored grid and the moves would add up.
    s.KiatuGrid[10][6] = 101300;
    Click(c.button);
    // The press lands at (165, 89), beside the node: 165 / 16 = 10.3 and 89 / 16 = 5.6 round to
    // [10][6].
    Press(c.mouse, 10 * 16 + 5, 6 * 16 - 7);
    EXPECT_EQ(s.KiatuGrid[10][6], c.after);
    EXPECT_EQ(w.teisei()->Text1(), c.shown);
    EXPECT_TRUE(w.teisei()->isVisible());
  }
  // Beyond the map nothing changes and the text stays.
  const Grid before = s.KiatuGrid;
  // The last node lies at 25 * 16 = 400, so 401 is just outside, tried once in x and once in y.
  // The mode is still "-" and the text is that of the last case.
  for (QPoint p : {QPoint(401, 50), QPoint(50, 401)}) {
    Press(Qt::LeftButton, p.x(), p.y());
    EXPECT_EQ(s.KiatuGrid, before);
    EXPECT_EQ(w.teisei()->Text1(), " 1012.5");
  }
}

TEST_F(TeiseiOnTheMap, APressWithoutAComputedFieldAsksForOneAndChangesNothing) {
  w.Run("cntSyusei");
  s.InvalidatePressureField();
  for (const char* mode : {"cmdKiatu", "cmdPlus", "cmdMinus"}) {
    SCOPED_TRACE(mode);
    Click(mode);
    ui.asked.clear();
    // The snapshots come after the mode button, which changes the text itself; from here on the
    // press must leave everything as it is.
    const Grid before = s.KiatuGrid;
    const QImage picture = w.canvas().Composed();
    const std::string text = w.teisei()->Text1();
    Press(Qt::LeftButton, 10 * 16, 6 * 16);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Message);
    EXPECT_EQ(ui.asked[0].title, "注　意");
    // It names what the user was doing, not the 3-D view.
    EXPECT_EQ(ui.asked[0].text, "「天気図」の「等圧線」で計算してから\r\n修正してください。");
    EXPECT_EQ(s.KiatuGrid, before);
    EXPECT_EQ(w.canvas().Composed(), picture);
    EXPECT_EQ(w.teisei()->Text1(), text);
  }
}

TEST_F(TeiseiOnTheMap, AfterClosingPressesDoNothingAndTheNextOpeningIsFresh) {
  w.Run("cntSyusei");
  Click("cmdPlus");
  Click("cmdEnd");
  // Delivers the deferred deletion, so that teisei() turns null and the next command builds a new
  // window instead of keeping this one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.teisei(), nullptr);
  EXPECT_EQ(w.ClickMode, "");
  const Grid before = s.KiatuGrid;
  const QImage picture = w.canvas().Composed();
  Press(Qt::LeftButton, 100, 100);
  EXPECT_EQ(s.KiatuGrid, before);
  EXPECT_EQ(w.canvas().Composed(), picture);

  w.Run("cntSyusei");
  ASSERT_NE(w.teisei(), nullptr);
  EXPECT_EQ(w.ClickMode, "?");
  EXPECT_EQ(w.teisei()->Text1(), kOpenText);
}

}  // namespace
}  // namespace soraz
