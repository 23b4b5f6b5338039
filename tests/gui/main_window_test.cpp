/*
 * Runs the Tenku10 window against a ScriptedUi, which records in `asked` what the window would
 * show the user and takes the replies from `answers`. Each test builds its own window, sends
 * commands by menu name through Run or by triggering the action, and then reads the result from
 * the store, the composed canvas picture or the recorded messages. The menu is checked both as the
 * user sees it and against kMenuTable, partly at compile time. The last two tests use the real
 * QtUi instead and look at the message box and the wait window that Qt puts on the screen.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <map>
#include <string>

#include "app/TENKU10.h"
#include "app/help_texts.h"
#include "app/menu_table.h"
#include "app/qt_ui.h"
#include "engine/map_geometry.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

struct Item {
  const char* name;
  const char* caption;
};

// The menu tree as the user sees it, menu by menu.
std::vector<std::pair<QString, QStringList>> MenuContents(QMenu* menu) {
  // The list is depth first: a menu's own entry comes before its submenus, and a submenu's entry
  // comes after the whole of its parent's, not inside it. So cntInput is followed by cntNew, and
  // only then comes cntLine.
  std::vector<std::pair<QString, QStringList>> out;
  QStringList items;
  // A separator is written as "-" whatever text its action holds, so cntS1 reads "cntS1=-".
  for (QAction* a : menu->actions()) items << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
  out.push_back({menu->objectName(), items});
  for (QAction* a : menu->actions())
    if (a->menu()) {
      auto sub = MenuContents(a->menu());
      // The recursive result already starts with the submenu itself and goes on with its
      // descendants, so appending it whole keeps the order.
      out.insert(out.end(), sub.begin(), sub.end());
    }
  return out;
}

TEST(MainWindow, HasCaptionPlacementAndPictureArea) {
  ScriptedUi ui;
  Tenku10 w(ui);
  EXPECT_EQ(w.objectName(), "Tenku10");
  EXPECT_EQ(w.windowTitle(), "Soraz");
  EXPECT_EQ(w.width(), 635);
  EXPECT_EQ(w.height(), 356);
  EXPECT_EQ(w.pos(), QPoint(5, 49));
  EXPECT_FALSE(w.windowIcon().isNull());
  auto* picture = w.findChild<PictureBox*>("Picture1");
  // The pointer is dereferenced next, so a missing picture area has to end the test here.
  ASSERT_NE(picture, nullptr);
  // The picture area is taller than the window's 356, so the two heights are separate expectations
  // and neither follows from the other.
  EXPECT_EQ(picture->height(), 425);
  EXPECT_EQ(picture->y(), 0);
  // Nothing is drawn until the user asks.
  EXPECT_TRUE(ui.asked.empty());
  QImage shown = w.canvas().Composed();
  // Composed puts the background picture and the drawing together, so a white pixel shows that
  // neither covers this point in a fresh window.
  EXPECT_EQ(shown.pixel(100, 100), QColor(255, 255, 255).rgb());
}

TEST(MainWindow, MenuTreeHasEveryItemInOrder) {
  ScriptedUi ui;
  Tenku10 w(ui);
  QStringList bar;
  for (QAction* a : w.menuBar()->actions()) bar << a->objectName() + "=" + a->text();
  // cntHelp stands on the bar as a plain item. It has no menu below it, so it is missing from the
  // expected menus further down.
  EXPECT_EQ(bar, QStringList({"cntFile=ファイル", "cntInput=データ入力", "cntLine=天気図", "cntHim=気象衛星画像",
                              "cntEnd=終了", "cntHelp=説明する？"}));
  std::vector<std::pair<QString, QStringList>> menus;
  for (QAction* a : w.menuBar()->actions())
    if (a->menu()) {
      auto m = MenuContents(a->menu());
      menus.insert(menus.end(), m.begin(), m.end());
    }
  // Written in the order MenuContents gives, with each submenu right after the menu that holds it.
  // A new item has to be entered at its exact place, separators included.
  const std::vector<std::pair<QString, QStringList>> expected = {
      {"cntFile",
       {"cntLoad=気象観測データ読みこみ", "cntSave=気象観測データ保存", "cntDel=気象観測データ削除", "cntS1=-",
        "cntTLoad=等圧線データ読みこみ", "cntTSave=等圧線データ保存", "cntTDel=等圧線データ削除", "cntSBun=-",
        "cntBunLoad=気象通報の文の読みこみ", "cntS6=-", "cntZuSave=天気図を画像で保存", "cntCopy=天気図をコピー",
        "cntPrint=印刷", "cntPrintBlank=白紙の天気図用紙を印刷", "cntSKiroku=-", "cntKiroku=記録"}},
      {"cntInput",
       {"cntTenki=各地の天気", "cntSenpaku=船舶の報告", "cntGyogyou=漁業気象", "cntS7=-", "cntSyougou=照合",
        "cntTenken=データの点検", "cntTenkenMae=点検してから描く", "cntS8=-", "cntHousou=放送の録音と再生",
        "cntRensyuu=練習", "cntS2=-", "cntUndo=元に戻す", "cntRedo=やり直し", "cntS9=-", "cntNew=データを消す"}},
      {"cntNew", {"cntNew2=消えますよｏｋ？"}},
      {"cntLine",
       {"cntTizu=地図を表示", "cntTouatu2=等圧線の表示", "cntKigou=天気記号の表示", "cntHuuryoku=風力の表示",
        "cntZensen=前線の表示", "cntCls=画面の消去", "cntS4=-", "cntRittai=気圧の立体表示",
        "cntTKankaku=等圧線の間隔の変更", "cntSyusei=等圧線の修正、保存", "cntRenzoku=等圧線の連続表示",
        "cntColor=表示色の指定", "cntKisyoutyou=気象庁式", "cntS10=-", "cntOokisa=表示の大きさ"}},
      {"cntCls", {"cntClsLine=地図、等圧線や記号を消す", "cntS5=-", "cntClsBMP=気象衛星画像も消します"}},
      {"cntOokisa",
       {"cntOokisa100=100 %", "cntOokisa150=150 %", "cntOokisa200=200 %", "cntOokisaFit=ウィンドウに合わせる"}},
      {"cntHim",
       {"cntDanmen=雲の断面図", "cntS3=-", "cntHimawari=画像読みこみ", "cntGazou=画像の保存", "cntGDel=画像の削除"}},
      {"cntEnd", {"entEnd2=終了ｏｋ？"}},
  };
  // The loop indexes `menus` by the positions of `expected`, so a different size must stop the
  // test before it.
  ASSERT_EQ(menus.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(menus[i].first, expected[i].first);
    EXPECT_EQ(menus[i].second, expected[i].second) << expected[i].first.toStdString();
  }
}

// The checks the build makes of the menu table, shown to catch each fault
// on a table that has it.
constexpr MenuEntry kItemWithoutCommand[] = {{"m", "M", 0, Command::None}, {"a", "A", 1, Command::None}};
// The third field is the depth: "a" at depth 1 after "m" at depth 0 makes "m" a menu, and a menu
// must carry no command of its own.
constexpr MenuEntry kMenuWithCommand[] = {{"m", "M", 0, Command::End}, {"a", "A", 1, Command::ShowMenuHelp}};
// The caption "-" is what makes an entry a separator, and it may not have a command either.
constexpr MenuEntry kSeparatorWithCommand[] = {{"m", "M", 0, Command::None}, {"s", "-", 1, Command::End}};
// Both entries are plain items with a command each, so only the repeated name and the commands
// left without an item are wrong here.
constexpr MenuEntry kNameTwice[] = {{"a", "A", 0, Command::End}, {"a", "B", 0, Command::ShowMenuHelp}};
// These run while the file is compiled, so a check that stopped catching its fault would break the
// build and not just a test run.
static_assert(!EveryItemHasItsCommand(kItemWithoutCommand));
static_assert(!EveryItemHasItsCommand(kMenuWithCommand));
static_assert(!EveryItemHasItsCommand(kSeparatorWithCommand));
// A repeated name is no concern of this check, which shows that the checks fail independently of
// one another.
static_assert(EveryItemHasItsCommand(kNameTwice));
static_assert(!NamesAreUnique(kNameTwice));
static_assert(!EveryCommandHasOneItem(kNameTwice), "most commands have no item there");

TEST(MainWindow, EveryMenuItemHasItsCommandAndEveryCommandItsItem) {
  ScriptedUi ui;
  Tenku10 w(ui);
  // One counter for each Command value, indexed by the enumerator itself.
  std::vector<int> items(static_cast<std::size_t>(Command::Count));
  for (const MenuEntry& e : kMenuTable) {
    // Menus and separators all land in the counter of Command::None, which therefore goes far
    // above one. The check for exactly one item starts at kFirstCommand for that reason.
    ++items[static_cast<std::size_t>(e.command)];
    QAction* a = w.Action(QString::fromUtf8(e.name));
    ASSERT_NE(a, nullptr) << e.name;
    // Command::None is right just for entries that open a menu or separate items. An entry with
    // any other command must be neither.
    if (e.command == Command::None)
      EXPECT_TRUE(a->menu() || a->isSeparator()) << e.name;
    else
      EXPECT_FALSE(a->menu() || a->isSeparator()) << e.name;
    // For a Switch command this demands a checkable action. For other commands both sides are
    // false, so it says nothing about whether they are checkable.
    EXPECT_EQ(a->isCheckable() && e.command == Command::Switch, e.command == Command::Switch) << e.name;
  }
  for (int c = kFirstCommand; c < static_cast<int>(Command::Count); ++c) EXPECT_EQ(items[c], 1) << c;
  // An item runs its command: undo takes back the entry.
  w.model().PutStation(3, {1, 2, 1, 1002, 3}, "row");
  // Triggering the action takes the way a user's click takes. The pressure 1002, the fourth value
  // of the report, is stored at index 4 and goes back to 0.
  w.Action("cntUndo")->trigger();
  EXPECT_EQ(w.store().TenkiData[3][4], 0);
  w.Run("cntRedo");
  EXPECT_EQ(w.store().TenkiData[3][4], 1002);
  // Neither an unknown name nor the name of a menu may bring up a message, which the empty `asked`
  // shows.
  w.Run("cntNoSuchItem");
  w.Run("cntInput");  // a menu runs nothing
  EXPECT_TRUE(ui.asked.empty());
}

TEST(MainWindow, WelcomeMessageHasItsFourteenLines) {
  ScriptedUi ui;
  Tenku10 w(ui);
  w.Welcome();
  // The lines below read the first record, so there must be exactly one. The fourteen lines are
  // joined by thirteen breaks, with none after the last.
  ASSERT_EQ(ui.asked.size(), 1u);
  const Asked& a = ui.asked[0];
  EXPECT_EQ(a.kind, Asked::Kind::Message);
  EXPECT_EQ(a.title, "はじめに");
  EXPECT_EQ(a.text,
            "　天気図作成ソフト「Ｓｏｒａｚ (Sorazu for Windows)」を\r\n"
            "　ご利用いただきありがとうございます。さて、このソフトで何が\r\n"
            "できるかといいますと・・・\r\n"
            "\r\n"
            "　１、ラジオの気象観測データから等圧線を描く。\r\n"
            "　２、観測データの保存、読みこみができる。\r\n"
            "　３、等圧線の修正ができる。\r\n"
            "　４、気象衛星ひまわりの画像と等圧線を重ねる。\r\n"
            "\r\n"
            "マウスを使う場合・・・メニューの項目をクリックして下さい。\r\n"
            "\r\n"
            "キーボードの場合・・・「ＧＲＰＨ」キーを押してから、カーソル\r\n"
            "                      キー（->）で項目を選びリターンキーを押\r\n"
            "　　　　　　　　　　　して下さい。");
}

TEST(MainWindow, TheExplanationPagesNameEveryCommandOfTheMenus) {
  std::string pages;
  for (const HelpPage& page : MenuHelpPages()) pages += page.text;
  // The pages' own words where they shorten a caption.
  const std::map<std::string, std::string> written = {{"天気記号の表示", "天気記号表示"}};
  const int count = static_cast<int>(std::size(kMenuTable));
  for (int i = 0; i < count; ++i) {
    const MenuEntry& e = kMenuTable[i];
    // Items of the menus, and submenus by their own caption; the bar itself,
    // the end's confirmation and the confirmations and sizes inside the
    // submenus are not commands of their own.
    if (e.depth != 1 || std::string_view(e.caption) == "-" || std::string_view(e.name) == "entEnd2") continue;
    // The page's shorter wording replaces the caption only where `written` lists it; otherwise the
    // caption must appear exactly as in the menu.
    const std::string caption = written.contains(e.caption) ? written.at(e.caption) : e.caption;
    bool named = false;
    // The caption must be framed on both sides, so that one found merely inside a longer word does
    // not count. "気象観測データ読みこみ" passes as "・気象観測データ読みこみ：" on the first page.
    for (const char* before : {"・", "　"})
      for (const char* after : {"　", "："}) named = named || pages.find(before + caption + after) != std::string::npos;
    EXPECT_TRUE(named) << e.name << " " << e.caption;
  }
  // The submenu items that are commands of their own, not a size or a yes.
  for (const char* name : {"cntClsLine", "cntClsBMP", "cntOokisaFit"}) {
    // The caption is taken from the table by the item's name, so a changed caption must be
    // followed by the pages.
    const auto e = std::find_if(std::begin(kMenuTable), std::end(kMenuTable),
                                [&](const MenuEntry& m) { return std::string_view(m.name) == name; });
    ASSERT_NE(e, std::end(kMenuTable)) << name;
    EXPECT_NE(pages.find("　" + std::string(e->caption) + "："), std::string::npos) << name;
  }
}

TEST(MainWindow, ExplanationPagesStopAtNoAndEndWithOk) {
  {
    ScriptedUi ui;
    Tenku10 w(ui);
    // A single No: the first page is a question, and after it no second page may be asked.
    ui.answers = {false};
    w.Run("cntHelp");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Question);
    EXPECT_EQ(ui.asked[0].title, "メニュー説明(1/4)");
    EXPECT_TRUE(ui.asked[0].text.starts_with("ファイル・・気象観測データ読みこみ：観測データを読みこみます\r\n"));
    EXPECT_TRUE(ui.asked[0].text.ends_with("\r\n\r\n　　つぎの説明を表示しますか？\r\n"));
  }
  ScriptedUi ui;
  Tenku10 w(ui);
  // Three answers are enough for four pages, because the last page is a plain message that waits
  // for no choice.
  ui.answers = {true, true, true};
  w.Run("cntHelp");
  ASSERT_EQ(ui.asked.size(), 4u);
  EXPECT_EQ(ui.asked[1].title, "メニュー説明(2/4)");
  EXPECT_EQ(ui.asked[2].title, "メニュー説明(3/4)");
  EXPECT_EQ(ui.asked[3].title, "メニュー説明 (4/4)");
  EXPECT_EQ(ui.asked[3].kind, Asked::Kind::Message);
  EXPECT_TRUE(ui.asked[1].text.ends_with("画像を削除します\r\n　　つぎの説明を表示しますか？"));
  // The program named as its caption and the welcome message name it.
  EXPECT_TRUE(ui.asked[2].text.starts_with("　このたびは、等圧線作成ソフト　「Ｓｏｒａｚ」 を\r\n"));
  EXPECT_EQ(ui.asked[3].text,
            "「地図表示」、「等圧線表示」　さらに「天気記号表示」、\r\n"
            "「風力表示」「前線表示」と画像の重ね合わせができます。\r\n"
            "\r\n"
            "「気象衛星画像」で「画像読みこみ」をしてから、\r\n"
            "「等圧線表示」を行うと、衛星画像と天気図の重ね合わせが\r\n"
            "できます！。\r\n"
            "\r\n"
            "　なお、読みこめる画像はＢＭＰファイルです");
  // Page 2 has twenty-one lines (the two items of 画面の消去 and ウィンドウに
  // 合わせる among them) and no empty one.
  EXPECT_EQ(std::count(ui.asked[1].text.begin(), ui.asked[1].text.end(), '\n'), 20);
  EXPECT_EQ(ui.asked[1].text.find("\r\n\r\n"), std::string::npos);
}

TEST(MainWindow, MapIsDrawnAndClearedAndTheBackgroundPictureKept) {
  ScriptedUi ui;
  Tenku10 w(ui);
  // The image must reach the probed pixel (267, 197), which 400 by 400 does.
  QImage satellite(400, 400, QImage::Format_RGB32);
  satellite.fill(QColor(10, 20, 30));
  w.canvas().SetBackgroundPicture(satellite);
  w.Run("cntTizu");
  // 潮岬 is an outline vertex: blue now.
  EXPECT_EQ(QColor(w.canvas().Composed().pixel(267, 197)), QColor(0, 0, 255));
  // Clears only the drawing, so the satellite colour shows again at the same pixel. The next
  // command removes the picture too and leaves white.
  w.Run("cntClsLine");
  EXPECT_EQ(QColor(w.canvas().Composed().pixel(267, 197)), QColor(10, 20, 30));
  w.Run("cntClsBMP");
  EXPECT_FALSE(w.canvas().HasBackgroundPicture());
  EXPECT_EQ(QColor(w.canvas().Composed().pixel(267, 197)), QColor(255, 255, 255));
  EXPECT_TRUE(ui.asked.empty());
}

TEST(MainWindow, PressWithNoClickModeDoesNothing) {
  ScriptedUi ui;
  Tenku10 w(ui);
  w.Run("cntTizu");
  // The map is drawn first so that the comparison is made on a picture with content, where an
  // unwanted erase would show as well as an unwanted mark.
  QImage before = w.canvas().Composed();
  QTest::mouseClick(w.picture(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(w.canvas().Composed(), before);
  EXPECT_TRUE(ui.asked.empty());
}

TEST(QtUi, RealMessageBoxShowsTheExactTitleAndText) {
  QtUi ui;
  QString title, text;
  // Starts as a different icon than the one expected, so NoIcon at the end can only have been read
  // from the box.
  QMessageBox::Icon icon = QMessageBox::Information;
  bool has_ok = false;
  // Has to be set up before Message is called, since Message returns only after the box is closed.
  // The timer fires inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      // The list of top level widgets also holds other windows and hidden ones, so only a visible
      // message box is read.
      if (!box || !box->isVisible()) continue;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      has_ok = box->button(QMessageBox::Ok) != nullptr && box->buttons().size() == 1;
      // This click closes the box; without it Message would wait for a user and the test would
      // hang.
      box->button(QMessageBox::Ok)->click();
    }
  });
  ui.Message("気圧が入力されていません\r\n二行目", "注　意", MessageIcon::None);
  EXPECT_EQ(title, "注　意");
  // The caller passes "\r\n", but the box holds a plain "\n".
  EXPECT_EQ(text, "気圧が入力されていません\n二行目");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_TRUE(has_ok);
}

TEST(QtUi, PleaseWaitWindowPaintsItsCaptionWhileTheTaskRuns) {
  QtUi ui;
  ui.BeginWait("ちょっと待ってね。（計算中）");
  MATTENE* wait = ui.waitWindow();
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->objectName(), "MATTENE");
  EXPECT_TRUE(wait->isVisible());
  EXPECT_FALSE(wait->isEnabled());
  EXPECT_EQ(wait->windowTitle(), "ちょっと待ってね。（計算中）");
  EXPECT_EQ(wait->size(), QSize(292, 36));
  QRect screen = wait->screen()->geometry();
  // Half of each width is taken separately in whole numbers: on a screen 1920 wide the window of
  // 292 stands at 960 - 146 = 814.
  EXPECT_EQ(wait->x(), screen.width() / 2 - wait->width() / 2);
  EXPECT_EQ(wait->y(), screen.height() / 2 - wait->height() / 2);
  // Blue back, white caption text painted into the window.
  QImage shot = wait->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(0, 0, 255));
  int white = 0;
  // Counts light pixels. The blue back has a lightness of 127, below the limit of 200, so only the
  // caption's pixels add to the count, whatever font draws it.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) white += QColor(shot.pixel(x, y)).lightness() > 200;
  EXPECT_GT(white, 20);
  // A QPointer turns null when its object is destroyed, which lets the test see the deletion
  // without touching the freed window.
  QPointer<MATTENE> guard(wait);
  ui.EndWait();
  QApplication::processEvents();
  // Outside a running event loop processEvents leaves deferred deletions waiting, so they are
  // delivered by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
}  // namespace soraz
