// The keyboard path of the entry windows: every button reached from the
// keyboard alone, the access keys shown while Alt is held, Esc, and typing a
// station's first characters in the station list.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <map>
#include <memory>
#include <set>

#include "app/TENKU10.h"
#include "app/program_style.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

struct Stroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

std::vector<Stroke> Tabs(int n, Stroke then) {
  std::vector<Stroke> keys(n, Stroke{Qt::Key_Tab});
  keys.push_back(then);
  return keys;
}

constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

enum class Which { Tenki, Kaiyou, Gyogyou };

class KeyboardPath : public ::testing::Test {
 protected:
  ObservationStore store;
  ScriptedUi ui;
  std::unique_ptr<EntryWindow> w;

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
  const struct {
    const char* button;
    const char* key;  // as the help writes it
  } keys[] = {{"Tugi", "Ａｌｔ＋Ｎ"},   {"cmdDelete", "Ａｌｔ＋Ｄ"},  {"Setumei", "Ａｌｔ＋Ｈ"},
              {"Modoru", "Ａｌｔ＋Ｍ"}, {"cmdTyuusin", "Ａｌｔ＋Ｃ"}, {"cmdSoko", "Ａｌｔ＋Ｓ"}};
  for (Which which : {Which::Tenki, Which::Kaiyou, Which::Gyogyou}) {
    Open(which);
    ui.asked.clear();
    Click(w.get(), "Setumei");
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string help = ui.Messages()[0].text;
    for (const auto& k : keys) {
      auto* button = w->findChild<QPushButton*>(k.button);
      if (!button) continue;
      const std::string named = std::string(k.key) + "「" + button->text().toStdString() + "」";
      EXPECT_NE(help.find(named), std::string::npos) << w->objectName().toStdString() << ": " << named;
    }
    EXPECT_NE(help.find("［ＥＳＣ］"), std::string::npos);
  }
}

TEST_F(KeyboardPath, AnAccessKeyRunsTheBoxRulesBeforeTheButton) {
  Open(Which::Tenki);
  FocusOn(w.get(), "Kiatu");
  Type("5");
  Key(Qt::Key_N, kAlt);
  EXPECT_EQ(store.TenkiData[0][4], 1005);
  EXPECT_EQ(Find<NumericBox>(w.get(), "Kiatu")->text(), " 1005");
}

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
  EXPECT_EQ(rows->Text(), rows->Item(20));
}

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
