// Taking down a bulletin as the listener does: entry windows that stay open
// while the map is drawn, corrections, and the symbols of stations that sent
// nothing.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/TENKU10.h"
#include "app/help_texts.h"
#include "app/program_style.h"
#include "app/qt_ui.h"
#include "engine/map_commands.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "engine/symbols.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "image/DANMEN.h"
#include "isobar_edit/CONT.h"
#include "isobar_edit/TEISEI.h"
#include "practice/RENSYUU.h"
#include "practice/speech_engine.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "support/bulletin_fixtures.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Must match the program's wait caption exactly, since the computations are counted by comparing
// whole captions.
constexpr const char* kComputeCaption = "ちょっと待ってね。（計算中）";
// The index of 大阪 both in the rows of the station window and in TenkiData.
constexpr int kOsaka = 12;

// Holds a map window whose store carries a full bulletin. The tests change observations through
// the entry windows or menu commands, draw the isobars, and tell from the wait captions whether
// the field was computed anew or kept.
class Workflow : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  // Refers to the store inside w, so it has to be declared after w.
  ObservationStore& s = w.store();

  void SetUp() override {
    // Written into the store as the fixture has it, then taken into the
    // entries, as if typed.
    fixtures::LoadFullBulletin(s);
    w.model().AdoptStore();
  }

  // How often "等圧線の表示" computed the field.
  int Computations() const {
    return static_cast<int>(std::count(ui.wait_captions.begin(), ui.wait_captions.end(), std::string(kComputeCaption)));
  }

  // The field a fresh computation gives for what the store holds now.
  Grid FreshField() const {
    // Works on a copy, so the field under test is not overwritten by the one it is compared with.
    ObservationStore copy = s;
    ComputePressureField(copy);
    return copy.KiatuGrid;
  }

  template <class T>
  T* In(QWidget* window, const char* name) {
    return Find<T>(window, name);
  }
  // click() runs the button's handler without moving the focus, so a box set just before is read
  // as it stands. That is why the cases below give complete pressures such as 990.
  void Press(QWidget* window, const char* button) { In<QPushButton>(window, button)->click(); }
};

TEST_F(Workflow, EveryChangeOfTheObservationsMakesTheNextIsobarsComputeAfresh) {
  QTemporaryDir dir;
  const std::string dat = dir.filePath("A.DAT").toStdString();
  ASSERT_FALSE(SaveAtomically(dat, WriteObservationFile(s)).has_value());

  struct Case {
    const char* what;
    const char* window;  // opened from the menu before the map is drawn
    std::function<void()> change;
  };
  const Case cases[] = {
      {"大阪 corrected in the open station window", "cntTenki",
       [&] {
         In<ComboList>(w.tenki(), "KansokuData")->Select(kOsaka);
         In<NumericBox>(w.tenki(), "Kiatu")->setText("990");
         Press(w.tenki(), "Tugi");
       }},
      {"a ship entered", "cntSenpaku",
       [&] {
         In<NumericBox>(w.kaiyou(), "Kiatu")->setText("1040");
         Press(w.kaiyou(), "Tugi");
       }},
      {"a ship deleted", "cntSenpaku", [&] { Press(w.kaiyou(), "cmdDelete"); }},
      {"a fishery item entered", "cntGyogyou",
       [&] {
         In<ComboList>(w.gyogyou(), "Syurui")->Select(1);
         In<NumericBox>(w.gyogyou(), "Kiatu")->setText("970");
         Press(w.gyogyou(), "Tugi");
       }},
      {"中心から after a low", "cntGyogyou", [&] { Press(w.gyogyou(), "cmdTyuusin"); }},
      {"そこから after a low", "cntGyogyou", [&] { Press(w.gyogyou(), "cmdSoko"); }},
      {"a fishery item deleted", "cntGyogyou", [&] { Press(w.gyogyou(), "cmdDelete"); }},
      {"the deletion undone", nullptr, [&] { w.Run("cntUndo"); }},
      {"and redone", nullptr, [&] { w.Run("cntRedo"); }},
      {"an observation file read", nullptr,
       [&] {
         ui.save_answers.push_back(SaveAnswer::DontSave);  // over the entries made before
         ui.files.push_back(ScriptedUi::Chosen(dat));
         w.Run("cntLoad");
       }},
      {"all observations cleared", nullptr, [&] { w.Run("cntNew2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.window) w.Run(c.window);
    // A low as the last fishery row, selected, for the markers.
    s.GyogyouSyurui[w.gyogyou()->RowCount()] = "低気圧";
    w.gyogyou()->AppendRow("low");
    s.GyogyouSu = static_cast<int16_t>(w.gyogyou()->RowCount());
    In<ComboList>(w.gyogyou(), "KansokuData")->Select(w.gyogyou()->RowCount() - 1);
    In<ComboList>(w.kaiyou(), "KansokuData")->Select(0);
    s.TenkiData[kOsaka][4] = 1010;
    s.InvalidatePressureField();
    w.Run("cntTouatu2");
    ASSERT_TRUE(s.FieldComputed());
    const int before = Computations();
    const Grid drawn = s.KiatuGrid;

    c.change();
    // The map showing isobars follows the change at once, with the field
    // of the entries as they are now (none when no pressure is left).
    EXPECT_EQ(s.FieldComputed(), StationsReportingPressure(s) > 0);
    if (s.FieldComputed()) {
      EXPECT_EQ(s.KiatuGrid, FreshField());
    }
    ui.answers.push_back(true);  // a cleared store asks before drawing from nothing
    w.Run("cntTouatu2");
    ui.answers.clear();
    if (!s.FieldComputed()) {
      // Nothing left to compute from: the message says so, no old field stays.
      EXPECT_EQ(ui.Messages().back().text, "気圧が入力されていません");
      continue;
    }
    // The field is the entries', whether the map or the command computed it.
    EXPECT_LE(Computations(), before + 1);
    EXPECT_EQ(s.KiatuGrid, FreshField());
    if (std::string(c.what).starts_with("大阪")) {
      EXPECT_NE(s.KiatuGrid, drawn);
    }
    EXPECT_TRUE(w.ObservationsUnsaved() || std::string(c.what).starts_with("an observation file"));
  }
}

// A correction changes the computed field, not the observations. Drawing again must therefore use
// the field as it stands, since a new computation would wipe the correction out, and nothing
// counts as unsaved.
TEST_F(Workflow, ACorrectionInTeiseiSurvivesTheNextIsobars) {
  w.Run("cntTenki");
  w.Run("cntTouatu2");
  w.Run("cntSyusei");
  ASSERT_NE(w.teisei(), nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  Press(w.teisei(), "cmdPlus");
  const int32_t was = s.KiatuGrid[10][6];
  // The grid nodes lie 16 pixels apart, so (160, 96) is node (10, 6), the one read before and
  // after the press. With cmdPlus chosen, a press raises it by 200.
  QTest::mouseClick(w.picture(), Qt::LeftButton, {}, QPoint(160, 96));
  ASSERT_EQ(s.KiatuGrid[10][6], was + 200);
  // Taken after the correction, so an equal count later means that the next drawing computed
  // nothing.
  const int computed = Computations();
  w.Run("cntTouatu2");
  EXPECT_EQ(Computations(), computed);
  EXPECT_EQ(s.KiatuGrid[10][6], was + 200);
  EXPECT_FALSE(w.ObservationsUnsaved());
}

TEST_F(Workflow, ACorrectionSurvivesAnEntryWindowOpenedAndClosedWithoutAnEntry) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const struct {
    const char* correction;  // a click in this mode, or the button itself
    bool click;
  } corrections[] = {{"cmdPlus", true}, {"cmdHeikin", false}};
  for (const auto& corr : corrections) {
    const std::pair<const char*, QWidget*> windows[] = {
        {"cntTenki", w.tenki()}, {"cntSenpaku", w.kaiyou()}, {"cntGyogyou", w.gyogyou()}};
    for (const auto& [window, opened] : windows) {
      SCOPED_TRACE(std::string(corr.correction) + " then " + window);
      ui.asked.clear();
      s.InvalidatePressureField();
      w.Run("cntTouatu2");
      w.Run("cntSyusei");
      ASSERT_NE(w.teisei(), nullptr);
      Press(w.teisei(), corr.correction);
      if (corr.click) QTest::mouseClick(w.picture(), Qt::LeftButton, {}, QPoint(160, 96));
      const Grid corrected = s.KiatuGrid;
      ASSERT_NE(corrected, FreshField());
      const int computed = Computations();

      w.Run(window);
      ShowActive(opened);
      Key(Qt::Key_Escape);
      ASSERT_FALSE(opened->isVisible());
      w.Run("cntTouatu2");
      EXPECT_EQ(Computations(), computed);
      EXPECT_EQ(s.KiatuGrid, corrected);
      w.Run("cntRittai");
      // Only the word that the view takes the map's place, no refusal.
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(ui.Messages()[0].text.rfind("立体表示は、地図の代わりに", 0), 0u) << ui.Messages()[0].text;
      EXPECT_EQ(s.KiatuGrid, corrected);
    }
  }
}

// The picture a map window that was only ever given `bulletin` shows after
// the same layer commands.
QImage MapOfOnly(const std::string& bulletin, const std::vector<const char*>& commands) {
  ScriptedUi ui;
  ui.answers.assign(commands.size(), true);
  Tenku10 fresh(ui);
  if (!bulletin.empty()) {
    ui.files.push_back(ScriptedUi::Chosen(bulletin));
    fresh.Run("cntLoad");
  }
  for (const char* c : commands) fresh.Run(c);
  return fresh.canvas().DrawingLayer();
}

TEST_F(Workflow, TheMapFollowsEveryChangeOfTheEntriesUndoAndRedoIncluded) {
  const std::string samples = std::string(SORAZ_SOURCE_DIR) + "/samples/";
  const std::vector<const char*> layers = {"cntTizu", "cntTouatu2", "cntKigou", "cntHuuryoku", "cntZensen"};
  // Two bulletins, each saved as the entries stand, to compare with.
  QTemporaryDir dir;
  const std::string before = dir.filePath("BEFORE.DAT").toStdString();
  const std::string after = dir.filePath("AFTER.DAT").toStdString();
  const std::string none;  // no entries at all
  ui.answers.assign(layers.size(), true);
  for (const char* c : layers) w.Run(c);
  ui.files.push_back(ScriptedUi::Chosen(before));
  w.Run("cntSave");
  const struct {
    const char* what;
    std::function<void()> change;
    const std::string* shows;  // the file the entries are now
  } cases[] = {
      {"大阪 typed",
       [&] {
         w.Run("cntTenki");
         In<ComboList>(w.tenki(), "KansokuData")->Select(kOsaka);
         In<NumericBox>(w.tenki(), "Kiatu")->setText("990");
         Press(w.tenki(), "Tugi");
       },
       &after},
      {"undone", [&] { w.Run("cntUndo"); }, &before},
      {"redone", [&] { w.Run("cntRedo"); }, &after},
      // Emptied, the map has no isobars to show, yet they are still shown:
      // taking the clearing back brings them with the entries.
      {"cleared", [&] { w.Run("cntNew2"); }, &none},
      {"clearing undone", [&] { w.Run("cntUndo"); }, &after},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    if (c.shows == &after && !std::filesystem::exists(after)) {
      ui.files.push_back(ScriptedUi::Chosen(after));
      w.Run("cntSave");
    }
    EXPECT_EQ(w.canvas().DrawingLayer(), MapOfOnly(*c.shows, layers));
  }
  // A second bulletin read over the drawn map, then drawn layer by layer:
  // nothing of the first stays.
  ui.save_answers.push_back(SaveAnswer::DontSave);
  ui.files.push_back(ScriptedUi::Chosen(samples + "TYPHOON.DAT"));
  w.Run("cntLoad");
  ui.answers.assign(layers.size(), true);
  for (const char* c : layers) {
    SCOPED_TRACE(c);
    w.Run(c);
    EXPECT_EQ(w.canvas().DrawingLayer(), MapOfOnly(samples + "TYPHOON.DAT", layers));
  }
}

TEST_F(Workflow, AStationThatSentNothingLooksTheSameBeforeASaveAndAfterARead) {
  w.model().PutStation(7, {}, "足摺岬");  // nothing heard
  QTemporaryDir dir;
  const std::string dat = dir.filePath("B.DAT").toStdString();
  RecordingCanvas before;
  // Recorded before the save, as the reading replaces the station's entry with what the file
  // holds.
  DrawWeatherSymbols(s, before);
  ui.files.push_back(ScriptedUi::Chosen(dat));
  w.Run("cntSave");
  // Saving and loading each use up one scripted file. No save answer is needed, because the save
  // leaves nothing unsaved for the load to ask about.
  ui.files.push_back(ScriptedUi::Chosen(dat));
  w.Run("cntLoad");
  ASSERT_EQ(s.TenkiData[7][3], 10);  // the file says "不明"
  RecordingCanvas after;
  DrawWeatherSymbols(s, after);
  // The equal count ties the two drawings together; the loop then makes sure that no circle of the
  // later one lies at station 7.
  ASSERT_EQ(after.primitives.size(), before.primitives.size());
  for (const Primitive& p : after.Of(Primitive::Kind::Circle))
    EXPECT_FALSE(p.a == s.TitenXY[7][0] && p.b == s.TitenXY[7][1]);
}

// A voice that is there and says nothing: the practice window opens
// without a speech server.
class SilentVoice : public SpeechEngine {
 public:
  void Prepare(std::function<void(const std::string&)> ready) override { ready({}); }
  void Say(const std::string&, double, std::function<void()>) override {}
  void Stop() override {}
  void Retry() override {}
};

TEST(WindowsInReach, EveryWindowTheMapOpensBelongsToItAndOpensBesideItWhereThereIsRoom) {
  ScriptedUi ui;
  Tenku10 w(ui);
  w.make_speech_engine = [] { return std::make_unique<SilentVoice>(); };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect room = w.screen()->availableGeometry();
  const struct {
    const char* command;
    std::function<QWidget*()> window;
    QSize design;
  } cases[] = {
      {"cntTenki", [&] { return w.tenki(); }, Twips(0, 0, 9510, 5595).size()},
      {"cntSenpaku", [&] { return w.kaiyou(); }, Twips(0, 0, 9510, 5640).size()},
      {"cntGyogyou", [&] { return w.gyogyou(); }, Twips(0, 0, 9495, 5610).size()},
      {"cntSyusei", [&] { return w.teisei(); }, Twips(0, 0, 2280, 4785).size()},
      {"cntRenzoku", [&] { return w.cont(); }, Twips(0, 0, 3840, 3750).size()},
      {"cntDanmen", [&] { return w.danmen(); }, QSize(125, 247)},
      {"cntColor", [&] { return w.findChild<QWidget*>("frmColor"); }, Twips(0, 0, 6675, 3765).size()},
      {"cntRensyuu", [&] { return static_cast<QWidget*>(w.rensyuu()); }, QSize()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Each in turn with the map window where it leaves room: to its right
    // for the narrow windows, below it for the wide entry windows.
    w.Run(c.command);
    QWidget* window = c.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), w.windowHandle());
    // Only a dialog or tool window passes its transient parent to X11.
    EXPECT_TRUE(window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool);
    EXPECT_EQ(window->parentWidget(), &w);
    if (c.design.isValid()) {
      EXPECT_EQ(window->size(), c.design);
    }
    // Room: a place beside the map that no window opened before takes (on
    // a screen too small for the entry windows beside the map they lie
    // over it, clear of each other, and may take it).
    const QRect map = w.frameGeometry(), own = window->frameGeometry();
    const auto free_of_others = [&](const QRect& place) {
      for (const QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != window && other->isWindow() && other->isVisible() && other->frameGeometry().intersects(place))
          return false;
      return true;
    };
    const bool room_right = map.right() + own.width() <= room.right() &&
                            free_of_others(QRect(map.right() + 1, map.top(), own.width(), own.height()));
    const bool room_below = map.bottom() + own.height() <= room.bottom() &&
                            free_of_others(QRect(map.left(), map.bottom() + 1, own.width(), own.height()));
    if (room_right || room_below) {
      EXPECT_FALSE(window->frameGeometry().intersects(w.frameGeometry()));
    }
  }
}

TEST(WindowsInReach, OneFunctionKeyFromAnyWindowOpensEachEntryWindow) {
  ScriptedUi ui;
  Tenku10 w(ui);
  ShowActive(&w);
  const struct {
    const char* command;
    Qt::Key key;
    QWidget* window;
  } cases[] = {{"cntSenpaku", Qt::Key_F3, w.kaiyou()},
               {"cntGyogyou", Qt::Key_F4, w.gyogyou()},
               {"cntTenki", Qt::Key_F2, w.tenki()},
               {"cntGyogyou", Qt::Key_F4, w.gyogyou()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Shown beside the item in the menu.
    EXPECT_EQ(w.Action(c.command)->shortcut(), QKeySequence(c.key));
    // From whatever window has the focus now (the map first, then the entry
    // window the key before opened).
    Key(c.key);
    EXPECT_TRUE(c.window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(c.window));
  }
  // The help of the menus says so.
  bool said = false;
  for (const HelpPage& page : MenuHelpPages()) said |= page.text.find("Ｆ２、Ｆ３、Ｆ４") != std::string::npos;
  EXPECT_TRUE(said);
}

// Uses the real QtUi with an actual message box. The box must belong to the active window, not to
// the map window given to SetParent, or closing it would bring the wrong window forward.
TEST(WindowsInReach, ABoxOpensOverTheWindowInUseAndGivesItTheFrontBack) {
  QtUi ui;
  Tenku10 w(ui);
  ui.SetParent(&w);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.Run("cntRenzoku");
  QWidget* cont = w.cont();
  ShowActive(cont);
  ASSERT_EQ(QApplication::activeWindow(), cont);
  QWidget* owner = nullptr;
  // Queued before the message opens, because Message does not return until the box is closed. The
  // timer fires in the box's own event loop, notes the owner and closes the box.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    owner = box->parentWidget();
    box->close();
  });
  ui.Message("テスト", "テスト", MessageIcon::None);
  EXPECT_EQ(owner, cont);
  // The window system hands activation back with a delay, so the test waits before it looks at the
  // active window.
  EXPECT_TRUE(QTest::qWaitForWindowActive(cont));
  EXPECT_EQ(QApplication::activeWindow(), cont);
}

TEST(QuitQuestion, ClosingTheWindowAsksOnlyForUnsavedObservationsAndEachAnswerDoesWhatItSays) {
  QTemporaryDir dir;
  // Given without an extension; the checks look for the name with .DAT added.
  const std::string chosen = dir.filePath("EVENING").toStdString();
  struct Case {
    const char* what;
    bool edited;
    bool saved_after;
    std::optional<SaveAnswer> answer;  // none: no question expected
    bool pick_file;                    // the save dialog is answered
    bool closes;
    bool written;
  };
  const Case cases[] = {
      {"nothing entered", false, false, std::nullopt, false, true, false},
      {"entered, then saved", true, true, std::nullopt, false, true, false},
      {"entered: save", true, false, SaveAnswer::Save, true, true, true},
      {"entered: save, dialog cancelled", true, false, SaveAnswer::Save, false, false, false},
      {"entered: don't save", true, false, SaveAnswer::DontSave, false, true, false},
      {"entered: cancel", true, false, SaveAnswer::Cancel, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    Tenku10 w(ui);
    // The cases share one directory, so a file written by an earlier case would pass for one
    // written by this one.
    fs::remove(chosen + ".DAT");
    // Writing the design values to the selected station is already an entry, enough to make the
    // observations unsaved.
    if (c.edited) w.tenki()->findChild<QPushButton*>("Tugi")->click();
    if (c.saved_after) {
      ui.files.push_back(ScriptedUi::Chosen(dir.filePath("FIRST").toStdString()));
      w.Run("cntSave");
      // Forgets what the first save asked, so that the count below covers the closing alone.
      ui.asked.clear();
    }
    if (c.answer) ui.save_answers.push_back(*c.answer);
    // With no file scripted the save dialog counts as cancelled. The window must then stay open,
    // as the observations would otherwise be lost.
    if (c.pick_file) ui.files.push_back(ScriptedUi::Chosen(chosen));
    QCloseEvent close;
    // Sent straight to the window so that the event can be examined afterwards: accepted means the
    // window agreed to close.
    QApplication::sendEvent(&w, &close);
    EXPECT_EQ(close.isAccepted(), c.closes);
    const auto asked = ui.Of(Asked::Kind::SaveQuestion);
    // Ends the test if the count is wrong, before asked[0] is read from what may be an empty list.
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(asked[0].text, "観測データが変更されています。\r\n保存しますか？");
      EXPECT_EQ(asked[0].title, "Soraz");
    }
    EXPECT_EQ(fs::exists(chosen + ".DAT"), c.written);
    if (c.written) {
      EXPECT_FALSE(w.ObservationsUnsaved());
    }
  }
}

TEST(QuitQuestion, TheMenuItemEndsAtOnceWithoutAsking) {
  ScriptedUi ui;
  Tenku10 w(ui);
  w.tenki()->findChild<QPushButton*>("Tugi")->click();
  // Without unsaved entries the missing question would prove nothing.
  ASSERT_TRUE(w.ObservationsUnsaved());
  w.Run("entEnd2");
  EXPECT_TRUE(ui.asked.empty());
}

TEST(JapaneseWords, TheToolkitsOwnButtonsAreJapanese) {
  // Comes before the dialogs are built, so that their buttons get the translated captions.
  ASSERT_TRUE(InstallJapaneseTranslations(*qApp));
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Save |
                         QMessageBox::Discard | QMessageBox::Cancel);
  const std::pair<QMessageBox::StandardButton, const char*> cases[] = {
      {QMessageBox::Yes, "はい"},  {QMessageBox::No, "いいえ"},          {QMessageBox::Ok, "OK"},
      {QMessageBox::Save, "保存"}, {QMessageBox::Discard, "変更を破棄"}, {QMessageBox::Cancel, "キャンセル"},
  };
  for (const auto& [button, text] : cases) {
    SCOPED_TRACE(text);
    // The access key in brackets after the word, as Japanese captions have it.
    EXPECT_TRUE(box.button(button)->text().startsWith(QString::fromUtf8(text)))
        << box.button(button)->text().toStdString();
  }
  QInputDialog input;
  // Shown before the search, because QInputDialog creates its buttons when it lays itself out.
  input.show();
  const auto buttons = input.findChildren<QPushButton*>();
  QStringList captions;
  for (QPushButton* b : buttons) captions << b->text();
  // The order of the buttons depends on the platform. Sorting fixes it, with the Latin OK before
  // the katakana.
  captions.sort();
  EXPECT_EQ(captions.join(" "), QString::fromUtf8("OK キャンセル"));
}

}  // namespace
}  // namespace soraz
