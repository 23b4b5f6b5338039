// The keyboard path of the entry windows: every button reached from the
// keyboard alone, the access keys shown while Alt is held, Esc, and typing a
// station's first characters in the station list.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/TENKU10.h"
#include "app/program_style.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_file.h"
#include "store/text_rules.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// A stroke written with the key alone, such as {Qt::Key_Return}, carries no modifier.
struct Stroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Puts n plain Tabs before the given stroke: Tabs(5, {Qt::Key_Return}) is six strokes, five that
// move the focus and a Return that presses what they reached.
std::vector<Stroke> Tabs(int n, Stroke then) {
  std::vector<Stroke> keys(n, Stroke{Qt::Key_Tab});
  keys.push_back(then);
  return keys;
}

constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// Keys a whole winter bulletin takes, as measured (1,042; 1,148 before one
// key opened each window and the compass went round); more is a longer path.
constexpr int kWinterBulletinKeys = 1042;

enum class Which { Tenki, Kaiyou, Gyogyou };

class KeyboardPath : public ::testing::Test {
 protected:
  ObservationStore store;
  ScriptedUi ui;
  // Declared after store and ui, so it is destroyed before the two objects it was constructed
  // with.
  std::unique_ptr<EntryWindow> w;

  // Replaces the window under test while store and ui stay the same, so what an earlier window
  // stored or asked is still there for the next one. The window has to be active before any stroke
  // is sent, because Key and Type are given no window to send to.
  void Open(Which which) {
    if (which == Which::Tenki) w = std::make_unique<Tenki1>(store, ui);
    if (which == Which::Kaiyou) w = std::make_unique<Kaiyou1>(store, ui);
    if (which == Which::Gyogyou) w = std::make_unique<Gyogyou>(store, ui);
    w->Load();
    ShowActive(w.get());
  }
  // Every button of the window, and how often each was pressed.
  std::map<QString, int> Watch() {
    std::map<QString, int> pressed;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      pressed[b->objectName()] = 0;
      QObject::connect(b, &QPushButton::clicked, [&pressed, b] { ++pressed[b->objectName()]; });
    }
    return pressed;
  }
};

TEST_F(KeyboardPath, EveryButtonOfTheEntryWindowsIsReachedFromTheKeyboardAlone) {
  struct Case {
    Which window;
    const char* button;
    std::vector<Stroke> keys;  // from the focus the window opens with
  };
  const Case cases[] = {
      {Which::Tenki, "Tugi", Tabs(5, {Qt::Key_Return})}, {Which::Tenki, "Tugi", {{Qt::Key_N, kAlt}}},
      {Which::Tenki, "Setumei", {{Qt::Key_H, kAlt}}},    {Which::Tenki, "Modoru", {{Qt::Key_M, kAlt}}},
      {Which::Tenki, "Modoru", {{Qt::Key_Escape}}},      {Which::Kaiyou, "Tugi", Tabs(6, {Qt::Key_Space})},
      {Which::Kaiyou, "Tugi", {{Qt::Key_N, kAlt}}},      {Which::Kaiyou, "cmdDelete", {{Qt::Key_D, kAlt}}},
      {Which::Kaiyou, "Setumei", {{Qt::Key_H, kAlt}}},   {Which::Kaiyou, "Modoru", {{Qt::Key_M, kAlt}}},
      {Which::Kaiyou, "Modoru", {{Qt::Key_Escape}}},     {Which::Gyogyou, "Tugi", Tabs(4, {Qt::Key_Return})},
      {Which::Gyogyou, "Tugi", {{Qt::Key_N, kAlt}}},     {Which::Gyogyou, "cmdDelete", {{Qt::Key_D, kAlt}}},
      {Which::Gyogyou, "Setumei", {{Qt::Key_H, kAlt}}},  {Which::Gyogyou, "Modoru", {{Qt::Key_M, kAlt}}},
      {Which::Gyogyou, "Modoru", {{Qt::Key_Escape}}},    {Which::Gyogyou, "cmdTyuusin", {{Qt::Key_C, kAlt}}},
      {Which::Gyogyou, "cmdSoko", {{Qt::Key_S, kAlt}}},  {Which::Gyogyou, "cmdAgainFromThere", {{Qt::Key_A, kAlt}}},
  };
  // A marker's button hands the focus on to where the front's points are
  // typed; the button itself is outside the Tab cycle.
  const std::set<std::string> markers = {"cmdTyuusin", "cmdSoko", "cmdAgainFromThere"};
  std::map<Which, std::set<QString>> reached;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.window) << " " << c.button);
    Open(c.window);
    auto pressed = Watch();
    for (const Stroke& s : c.keys) Key(s.key, s.modifiers);
    for (const auto& [name, times] : pressed) EXPECT_EQ(times, name == c.button ? 1 : 0) << name.toStdString();
    // The focus went to the button first, as a click gives it (もどる has
    // hidden the window).
    if (w->isVisible()) {
      EXPECT_EQ(Focused(w.get()), markers.count(c.button) ? QString("Hokui") : QString(c.button));
    }
    reached[c.window].insert(c.button);
  }
  // No button is left out.
  for (Which which : {Which::Tenki, Which::Kaiyou, Which::Gyogyou}) {
    Open(which);
    std::set<QString> all;
    for (QPushButton* b : w->findChildren<QPushButton*>()) all.insert(b->objectName());
    EXPECT_EQ(reached[which], all) << static_cast<int>(which);
  }
}

TEST_F(KeyboardPath, EachWindowsHelpNamesTheKeyOfEveryButton) {
  // One list serves all three windows; a window without one of these buttons skips its row. The
  // loop looks up only the names listed, so a new button needs a row here to be checked.
  const struct {
    const char* button;
    const char* key;  // as the help writes it
  } keys[] = {{"Tugi", "Ａｌｔ＋Ｎ"},   {"cmdDelete", "Ａｌｔ＋Ｄ"},  {"Setumei", "Ａｌｔ＋Ｈ"},
              {"Modoru", "Ａｌｔ＋Ｍ"}, {"cmdTyuusin", "Ａｌｔ＋Ｃ"}, {"cmdSoko", "Ａｌｔ＋Ｓ"}};
  for (Which which : {Which::Tenki, Which::Kaiyou, Which::Gyogyou}) {
    Open(which);
    // The same ui records the messages of all three windows; without clearing, the second window
    // would find two messages and the count below would fail.
    ui.asked.clear();
    Click(w.get(), "Setumei");
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string help = ui.Messages()[0].text;
    for (const auto& k : keys) {
      auto* button = w->findChild<QPushButton*>(k.button);
      if (!button) continue;
      // The caption comes from the button itself, so renaming a button without changing the help
      // fails. For cmdDelete in the Gyogyou window the text sought is Ａｌｔ＋Ｄ「削除」.
      const std::string named = std::string(k.key) + "「" + button->text().toStdString() + "」";
      EXPECT_NE(help.find(named), std::string::npos) << w->objectName().toStdString() << ": " << named;
    }
    EXPECT_NE(help.find("［ＥＳＣ］"), std::string::npos);
  }
}

// The typed 5 has to be completed to 1005 although the box is left by an access key and not by
// Tab. Both places are checked: column 4 of row 0 in the store, which holds the pressure, and the
// box, whose text has a leading space.
TEST_F(KeyboardPath, AnAccessKeyRunsTheBoxRulesBeforeTheButton) {
  Open(Which::Tenki);
  FocusOn(w.get(), "Kiatu");
  Type("5");
  Key(Qt::Key_N, kAlt);
  EXPECT_EQ(store.TenkiData[0][4], 1005);
  EXPECT_EQ(Find<NumericBox>(w.get(), "Kiatu")->text(), " 1005");
}

// The table of strokes above covers which button Esc presses; this covers the effect, that the
// window is gone from the screen.
TEST_F(KeyboardPath, EscLeavesTheWindowAsItsBackButtonDoes) {
  Open(Which::Kaiyou);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(KeyboardPath, TheCompassGoesRoundAndTheWeatherStopsAtItsEnds) {
  const struct {
    Which window;
    const char* list;
    int from;
    Qt::Key key;
    int to;
  } cases[] = {
      {Which::Tenki, "Huukou", 0, Qt::Key_Up, 15},     // 北 to 北北東
      {Which::Tenki, "Huukou", 15, Qt::Key_Down, 0},   // and back
      {Which::Tenki, "Huukou", 7, Qt::Key_Down, 8},    // in between as before
      {Which::Tenki, "Huukou", 3, Qt::Key_PageUp, 0},  // a page stops at the end
      {Which::Kaiyou, "Huukou", 0, Qt::Key_Up, 15},
      {Which::Tenki, "Tenki", 0, Qt::Key_Up, 0},  // the weathers are no circle
      {Which::Tenki, "Tenki", 10, Qt::Key_Down, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.from) + " " + std::to_string(c.key));
    Open(c.window);
    auto* list = Find<ComboList>(w.get(), c.list);
    list->Select(c.from);
    FocusOn(w.get(), c.list);
    Key(c.key);
    EXPECT_EQ(list->Selected(), c.to);
  }
}

TEST_F(KeyboardPath, AWeatherTypedInKanaOrKanjiFindsItsName) {
  const struct {
    Which window;
    const char* typed;
    int weather;
  } cases[] = {
      {Which::Tenki, "はれ", 1},  {Which::Tenki, "曇", 2},  {Which::Tenki, "あめ", 3},
      {Which::Kaiyou, "ゆき", 4}, {Which::Kaiyou, "霧", 9}, {Which::Kaiyou, "xyz", 0},  // nothing found: it stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Open(c.window);
    ComboList* list = Find<ComboList>(w.get(), "Tenki");
    list->Select(0);
    FocusOn(w.get(), "Tenki");
    list->findChild<QLineEdit*>()->selectAll();
    Type(QString::fromUtf8(c.typed));
    EXPECT_EQ(list->Selected(), c.weather);
    // Left, the box shows the name it found, and that is what is entered.
    Tab();
    EXPECT_EQ(list->Text(), list->Item(c.weather));
    Key(Qt::Key_N, kAlt);
    if (c.window == Which::Tenki)
      EXPECT_EQ(store.TenkiData[0][3], c.weather);
    else
      EXPECT_EQ(store.SenpakuData[store.SenpakuSu - 1][3], c.weather);  // each a new report
  }
}

TEST_F(KeyboardPath, HoldingAltShowsTheAccessKeysOnTheCaptions) {
  Open(Which::Gyogyou);
  const std::map<QString, QString> plain = {{"Tugi", "データ入力"},
                                            {"cmdDelete", "削除"},
                                            {"Setumei", "説明"},
                                            {"Modoru", "もどる"},
                                            {"cmdTyuusin", "中心から"},
                                            {"cmdSoko", "そこから"},
                                            {"cmdAgainFromThere", "また、そこから"}};
  const std::map<QString, QString> held = {{"Tugi", "データ入力(N)"},
                                           {"cmdDelete", "削除(D)"},
                                           {"Setumei", "説明(H)"},
                                           {"Modoru", "もどる(M)"},
                                           {"cmdTyuusin", "中心から(C)"},
                                           {"cmdSoko", "そこから(S)"},
                                           {"cmdAgainFromThere", "また、そこから(A)"}};
  auto captions = [&] {
    std::map<QString, QString> out;
    for (QPushButton* b : w->findChildren<QPushButton*>()) out[b->objectName()] = b->text();
    return out;
  };
  EXPECT_EQ(captions(), plain);
  QTest::keyPress(FocusTarget(), Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(captions(), held);
  QTest::keyRelease(FocusTarget(), Qt::Key_Alt);
  EXPECT_EQ(captions(), plain);
}

TEST_F(KeyboardPath, TypingAStationsFirstCharactersInTheStationListSelectsIt) {
  Open(Which::Tenki);
  BackTab();  // KansokuData; Tab selects its text, so typing replaces it
  ASSERT_EQ(Focused(w.get()), "KansokuData");
  ComboList* rows = Find<ComboList>(w.get(), "KansokuData");
  struct Case {
    const char* typed;
    bool afresh;  // typed over the whole text, else after what was typed
    int station;
  };
  // The order matters, as two rows build on the one before: 連 is typed after 大 and makes 大連, row
  // 44, and xyz matches nothing, so row 20 chosen by 輪 must remain.
  const Case cases[] = {
      {"那", true, 1},  {"大", true, 12}, {"連", false, 44}, {"大島", true, 15},
      {"ｼｬ", true, 46}, {"輪", true, 20}, {"xyz", true, 20},  // no station: the selection stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.afresh) rows->findChild<QLineEdit*>()->selectAll();
    Type(QString::fromUtf8(c.typed));
    EXPECT_EQ(rows->Selected(), c.station);
  }
  // Leaving the list shows the selected row again.
  Tab();
  // The edit field still holds xyz at this point, so the text of row 20 can only come from leaving
  // the list.
  EXPECT_EQ(rows->Text(), rows->Item(20));
}

// A listener taking a whole bulletin down by keyboard alone, from the map:
// F2, F3 and F4 open the entry windows; in each, the values that differ from
// what the controls already show are typed, the lists moved by the cursor
// keys (the compass the shorter way round), the pressure in its shortest
// form, and データ入力 pressed by Alt+N. Every key counts, a modifier held
// as one more.
class WholeBulletinByKeyboard {
 public:
  explicit WholeBulletinByKeyboard(Tenku10& w) : w_(w) {}

  int keys() const { return keys_; }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    keys_ += 1 + (modifiers.testFlag(Qt::AltModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) +
             (modifiers.testFlag(Qt::ControlModifier) ? 1 : 0);
    Key(key, modifiers);
  }

  void Open(Qt::Key key, EntryWindow* window) {
    Press(key);
    window_ = window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The keys go where the window puts its focus once it is active.
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; }, 10000))
        << window->objectName().toStdString();
  }

  // One report: each control of the window's Tab cycle with the value it is
  // to show (a list's code, a box's number), then データ入力.
  void Enter(const std::vector<std::pair<std::string, int>>& wanted, const std::vector<std::string>& cycle) {
    int at = Position(cycle);
    for (std::size_t k = 0; k < cycle.size(); ++k) {
      const auto field = std::find_if(wanted.begin(), wanted.end(), [&](const auto& f) { return f.first == cycle[k]; });
      if (field == wanted.end() || Shows(field->first) == field->second) continue;
      // Forward through the cycle to it; a box reached anew is emptied for
      // what is typed, one the focus stays in is selected first.
      const bool here = at == static_cast<int>(k);
      for (int tabs = 0; at != static_cast<int>(k); ++tabs) {
        ASSERT_LT(tabs, 10) << "no way to " << field->first << " focus "
                            << (QApplication::focusWidget()
                                    ? QApplication::focusWidget()->objectName().toStdString() + " in " +
                                          QApplication::focusWidget()->window()->objectName().toStdString()
                                    : "none");
        Press(Qt::Key_Tab);
        at = Position(cycle);
      }
      if (auto* list = window_->findChild<ComboList*>(QString::fromStdString(field->first))) {
        Steer(list, field->second);
        ASSERT_EQ(list->Selected(), field->second) << field->first;
      } else {
        if (here) Press(Qt::Key_A, Qt::ControlModifier);
        TypeNumber(field->first, field->second);
      }
    }
    Press(Qt::Key_N, Qt::AltModifier);
  }

  void Marker(Qt::Key key) { Press(key, Qt::AltModifier); }

 private:
  int Position(const std::vector<std::string>& cycle) const {
    const QString f = Focused(window_);
    for (std::size_t k = 0; k < cycle.size(); ++k)
      if (f == QString::fromStdString(cycle[k])) return static_cast<int>(k);
    return -1;
  }

  int Shows(const std::string& control) const {
    if (auto* list = window_->findChild<ComboList*>(QString::fromStdString(control))) return list->Selected();
    auto* box = window_->findChild<NumericBox*>(QString::fromStdString(control));
    EXPECT_NE(box, nullptr) << control;
    if (!box) return -1;
    // A box the focus came into is emptied and brings its number back when
    // left; its bar still shows it.
    if (box->text().isEmpty() && box->hasFocus()) return box->Bar()->Value();
    return LeadingInteger(box->text().toStdString());
  }

  void Steer(ComboList* list, int code) {
    const int n = list->Count(), from = list->Selected();
    // The compass goes round; the weathers stop at their ends.
    const bool round = list->objectName() == "Huukou";
    int down = code - from;
    if (round) {
      down = ((down % n) + n) % n;
      if (down > n / 2) down -= n;
    }
    for (int i = 0; i < std::abs(down); ++i) Press(down > 0 ? Qt::Key_Down : Qt::Key_Up);
  }

  static const NumericLimits* BoxLimits(const std::string& box) {
    static const std::map<std::string, const NumericLimits*> limits = {
        {"Huuryoku", &kHuuryokuLimits}, {"Kiatu", &kKiatuLimits},   {"Ondo", &kOndoLimits},
        {"Hokui", &kHokuiLimits},       {"Toukei", &kToukeiLimits},
    };
    const auto it = limits.find(box);
    return it == limits.end() ? nullptr : it->second;
  }

  // The shortest text the box's rule makes into the number: "5" for 1005,
  // "98" for 998, "-3".
  void TypeNumber(const std::string& control, int value) {
    const NumericLimits* limits = BoxLimits(control);
    ASSERT_NE(limits, nullptr) << control;
    const std::string full = std::to_string(value);
    std::string text = full;
    for (std::size_t n = 1; n <= full.size(); ++n) {
      const std::string tail = full.substr(full.size() - n);
      if (value >= 0 && NumericBoxLeave(tail, "", *limits).value == value) {
        text = tail;
        break;
      }
    }
    for (char c : text) Press(c == '-' ? Qt::Key_Minus : static_cast<Qt::Key>(Qt::Key_0 + (c - '0')));
  }

  Tenku10& w_;
  EntryWindow* window_ = nullptr;
  int keys_ = 0;
};

std::string SampleBytes(const char* name) {
  std::ifstream in(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KeyboardCount, AWholeWinterBulletinTakenDownByKeyboardAlone) {
  const std::string sample = SampleBytes("WINTER.DAT");
  auto parsed = ParseObservationFile(sample);
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  ObservationStore heard_store;
  BulletinModel heard(heard_store);
  heard.ReadFile(std::get<ObservationFileData>(parsed));

  ApplyProgramStyle(*qApp);
  ScriptedUi ui;
  Tenku10 w(ui);
  ShowActive(&w);
  WholeBulletinByKeyboard by(w);

  by.Open(Qt::Key_F2, w.tenki());
  for (const StationLine& s : heard.stations()) {
    std::vector<std::pair<std::string, int>> wanted = {{"Huukou", s.report.direction},
                                                       {"Huuryoku", s.report.force},
                                                       {"Tenki", s.report.weather},
                                                       {"Ondo", s.report.temperature}};
    if (ReportsSeaLevelPressure(s.name)) wanted.push_back({"Kiatu", s.report.pressure});
    by.Enter(wanted, {"Huukou", "Huuryoku", "Tenki", "Kiatu", "Ondo"});
    if (::testing::Test::HasFatalFailure()) return;
    const auto& got = w.model().stations();
    const auto at = std::find_if(got.begin(), got.end(), [&](const StationLine& l) { return l.name == s.name; });
    ASSERT_NE(at, got.end());
    ASSERT_EQ(at->report, s.report) << s.name;
  }
  by.Open(Qt::Key_F3, w.kaiyou());
  for (const ShipLine& s : heard.ships()) {
    by.Enter({{"Hokui", s.report.latitude},
              {"Toukei", s.report.longitude},
              {"Huukou", s.report.direction},
              {"Huuryoku", s.report.force},
              {"Tenki", s.report.weather},
              {"Kiatu", s.report.pressure}},
             {"Hokui", "Toukei", "Huukou", "Huuryoku", "Tenki", "Kiatu"});
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(w.model().ships().back().report, s.report);
  }
  by.Open(Qt::Key_F4, w.gyogyou());
  const auto& items = heard.items();
  for (std::size_t k = 0; k < items.size(); ++k) {
    const FisheryLine& item = items[k];
    // A front's first point at the place the bulletin names by a word:
    // 中心から the low's centre, そこから where the last front ends, また、
    // そこから where it began.
    if (k > 0 && IsFront(item.kind)) {
      const FisheryLine& before = items[k - 1];
      std::size_t start = k - 1;
      while (start > 0 && items[start - 1].kind == before.kind) --start;
      const bool same = item.latitude == before.latitude && item.longitude == before.longitude;
      if (same && before.kind == kLow) {
        by.Marker(Qt::Key_C);
        continue;
      }
      if (same && item.kind != before.kind && IsFront(before.kind)) {
        by.Marker(Qt::Key_S);
        continue;
      }
      if (IsFront(before.kind) && item.kind != before.kind && item.latitude == items[start].latitude &&
          item.longitude == items[start].longitude) {
        by.Marker(Qt::Key_A);
        continue;
      }
    }
    const auto kind = std::find(kFisheryKinds.begin(), kFisheryKinds.end(), item.kind);
    ASSERT_NE(kind, kFisheryKinds.end()) << item.kind;
    std::vector<std::pair<std::string, int>> wanted = {{"Hokui", item.latitude},
                                                       {"Toukei", item.longitude},
                                                       {"Syurui", static_cast<int>(kind - kFisheryKinds.begin())}};
    if (!IsFront(item.kind)) wanted.push_back({"Kiatu", item.pressure});
    by.Enter(wanted, {"Hokui", "Toukei", "Kiatu", "Syurui"});
    if (::testing::Test::HasFatalFailure()) return;
  }

  // What the keys took down is the bulletin, byte for byte as saved.
  EXPECT_EQ(WriteObservationFile(StoreOfEntries(w.model())), sample);
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
  // The figure: 1,148 keys before one key opened each window and the compass
  // went round.
  ::testing::Test::RecordProperty("winter_bulletin_keys", by.keys());
  std::cout << "keys for the whole winter bulletin: " << by.keys() << std::endl;
  EXPECT_LE(by.keys(), kWinterBulletinKeys);
}

// Compares the picture of the first menu's caption before and after Alt, because an active action
// alone would not prove that the user sees a mark.
TEST(MenuBarByKeyboard, AltMarksTheMenuTheCursorKeysStartFrom) {
  ApplyProgramStyle(*qApp);
  ScriptedUi ui;
  Tenku10 w(ui);
  ShowActive(&w);
  QMenuBar* bar = w.menuBar();
  const QRect file = bar->actionGeometry(w.Action("cntFile"));
  const QImage before = bar->grab().toImage().copy(file);
  QTest::keyClick(&w, Qt::Key_Alt);
  ASSERT_EQ(bar->activeAction(), w.Action("cntFile"));
  const QImage marked = bar->grab().toImage().copy(file);
  EXPECT_NE(marked, before);
  // Marked as an open menu is: in the highlight colour.
  const QColor highlight = bar->palette().color(QPalette::Highlight);
  // One pixel in exactly the highlight colour is enough, and the search stops there, so the test
  // does not depend on the shape of the mark.
  bool any = false;
  for (int y = 0; y < marked.height() && !any; ++y)
    for (int x = 0; x < marked.width() && !any; ++x) any = QColor(marked.pixel(x, y)) == highlight;
  EXPECT_TRUE(any);
  // The cursor key moves the mark to the next menu.
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), w.Action("cntInput"));
}

}  // namespace
}  // namespace soraz
