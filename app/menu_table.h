// The main window's menu tree: item names, captions, nesting and the command
// each item runs, in order. A caption "-" is a separator.
//
// Every command of the menu is listed once below, by the member of Tenku10
// that runs it; the build checks that every item names a command, that no
// command is without its item, and that no name stands twice.
#pragma once

#include <cstddef>

namespace soraz {

// clang-format off
#define SORAZ_MENU_COMMANDS(X) \
  X(LoadObservations) \
  X(SaveObservations) \
  X(DeleteObservations) \
  X(LoadIsobars) \
  X(SaveIsobars) \
  X(DeleteIsobars) \
  X(LoadBulletinText) \
  X(ExportMap) \
  X(CopyMap) \
  X(PrintMap) \
  X(PrintBlankForm) \
  X(ShowArchive) \
  X(OpenStationWindow) \
  X(OpenShipWindow) \
  X(OpenFisheryWindow) \
  X(CheckTranscription) \
  X(CheckReports) \
  X(OpenBroadcast) \
  X(OpenPractice) \
  X(UndoEntry) \
  X(RedoEntry) \
  X(ClearAllObservations) \
  X(DrawOutlineMap) \
  X(ShowIsobars) \
  X(ShowWeatherSymbols) \
  X(ShowWindSymbols) \
  X(ShowFronts) \
  X(EraseDrawing) \
  X(RemoveSatelliteImage) \
  X(ShowPressureRelief) \
  X(ChangeIsobarInterval) \
  X(OpenCorrection) \
  X(OpenIsobarFileList) \
  X(ShowColourWindow) \
  X(ToggleOfficialStyle) \
  X(ViewAt100) \
  X(ViewAt150) \
  X(ViewAt200) \
  X(ViewFitted) \
  X(ShowDanmen) \
  X(LoadSatelliteImage) \
  X(SaveSatelliteImage) \
  X(DeleteSatelliteImages) \
  X(End) \
  X(ShowMenuHelp)
// clang-format on

enum class Command {
  None,    // a menu, a submenu or a separator
  Switch,  // an item that only switches itself on and off
#define SORAZ_COMMAND_ID(member) member,
  // Each name in the list becomes an enumerator in the same order, starting with LoadObservations
  // at 2, so a new command needs no second list. Count comes one past the last of them.
  SORAZ_MENU_COMMANDS(SORAZ_COMMAND_ID)
#undef SORAZ_COMMAND_ID
      Count,
};
// Switch is 1, so this is 2. It holds only while None and Switch stand directly before the
// generated names; another special value must go before Switch, or it would be counted as a
// command.
inline constexpr int kFirstCommand = static_cast<int>(Command::Switch) + 1;

// One row of the tree. A row holds no link to its parent: it belongs to the nearest row above it
// with a smaller depth, so moving a row can move it to another menu.
struct MenuEntry {
  const char* name;
  const char* caption;
  int depth;  // 0 menu bar, 1 menu item, 2 submenu item
  Command command;
};

// The order of the rows is the order and the nesting of the menus. For example, cntNew2 at depth 2
// lies under cntNew at depth 1, and cntUndo before them belongs to cntInput at depth 0.
inline constexpr MenuEntry kMenuTable[] = {
    {"cntFile", "ファイル", 0, Command::None},
    {"cntLoad", "気象観測データ読みこみ", 1, Command::LoadObservations},
    {"cntSave", "気象観測データ保存", 1, Command::SaveObservations},
    {"cntDel", "気象観測データ削除", 1, Command::DeleteObservations},
    {"cntS1", "-", 1, Command::None},
    {"cntTLoad", "等圧線データ読みこみ", 1, Command::LoadIsobars},
    {"cntTSave", "等圧線データ保存", 1, Command::SaveIsobars},
    {"cntTDel", "等圧線データ削除", 1, Command::DeleteIsobars},
    {"cntSBun", "-", 1, Command::None},
    {"cntBunLoad", "気象通報の文の読みこみ", 1, Command::LoadBulletinText},
    {"cntS6", "-", 1, Command::None},
    {"cntZuSave", "天気図を画像で保存", 1, Command::ExportMap},
    {"cntCopy", "天気図をコピー", 1, Command::CopyMap},
    {"cntPrint", "印刷", 1, Command::PrintMap},
    {"cntPrintBlank", "白紙の天気図用紙を印刷", 1, Command::PrintBlankForm},
    {"cntSKiroku", "-", 1, Command::None},
    {"cntKiroku", "記録", 1, Command::ShowArchive},
    {"cntInput", "データ入力", 0, Command::None},
    {"cntTenki", "各地の天気", 1, Command::OpenStationWindow},
    {"cntSenpaku", "船舶の報告", 1, Command::OpenShipWindow},
    {"cntGyogyou", "漁業気象", 1, Command::OpenFisheryWindow},
    {"cntS7", "-", 1, Command::None},
    {"cntSyougou", "照合", 1, Command::CheckTranscription},
    {"cntTenken", "データの点検", 1, Command::CheckReports},
    {"cntTenkenMae", "点検してから描く", 1, Command::Switch},
    {"cntS8", "-", 1, Command::None},
    {"cntHousou", "放送の録音と再生", 1, Command::OpenBroadcast},
    {"cntRensyuu", "練習", 1, Command::OpenPractice},
    {"cntS2", "-", 1, Command::None},
    {"cntUndo", "元に戻す", 1, Command::UndoEntry},
    {"cntRedo", "やり直し", 1, Command::RedoEntry},
    {"cntS9", "-", 1, Command::None},
    {"cntNew", "データを消す", 1, Command::None},
    {"cntNew2", "消えますよｏｋ？", 2, Command::ClearAllObservations},
    {"cntLine", "天気図", 0, Command::None},
    {"cntTizu", "地図を表示", 1, Command::DrawOutlineMap},
    {"cntTouatu2", "等圧線の表示", 1, Command::ShowIsobars},
    {"cntKigou", "天気記号の表示", 1, Command::ShowWeatherSymbols},
    {"cntHuuryoku", "風力の表示", 1, Command::ShowWindSymbols},
    {"cntZensen", "前線の表示", 1, Command::ShowFronts},
    {"cntCls", "画面の消去", 1, Command::None},
    {"cntClsLine", "地図、等圧線や記号を消す", 2, Command::EraseDrawing},
    {"cntS5", "-", 2, Command::None},
    {"cntClsBMP", "気象衛星画像も消します", 2, Command::RemoveSatelliteImage},
    {"cntS4", "-", 1, Command::None},
    {"cntRittai", "気圧の立体表示", 1, Command::ShowPressureRelief},
    {"cntTKankaku", "等圧線の間隔の変更", 1, Command::ChangeIsobarInterval},
    {"cntSyusei", "等圧線の修正、保存", 1, Command::OpenCorrection},
    {"cntRenzoku", "等圧線の連続表示", 1, Command::OpenIsobarFileList},
    {"cntColor", "表示色の指定", 1, Command::ShowColourWindow},
    {"cntKisyoutyou", "気象庁式", 1, Command::ToggleOfficialStyle},
    {"cntS10", "-", 1, Command::None},
    {"cntOokisa", "表示の大きさ", 1, Command::None},
    {"cntOokisa100", "100 %", 2, Command::ViewAt100},
    {"cntOokisa150", "150 %", 2, Command::ViewAt150},
    {"cntOokisa200", "200 %", 2, Command::ViewAt200},
    {"cntOokisaFit", "ウィンドウに合わせる", 2, Command::ViewFitted},
    {"cntHim", "気象衛星画像", 0, Command::None},
    {"cntDanmen", "雲の断面図", 1, Command::ShowDanmen},
    {"cntS3", "-", 1, Command::None},
    {"cntHimawari", "画像読みこみ", 1, Command::LoadSatelliteImage},
    {"cntGazou", "画像の保存", 1, Command::SaveSatelliteImage},
    {"cntGDel", "画像の削除", 1, Command::DeleteSatelliteImages},
    {"cntEnd", "終了", 0, Command::None},
    {"entEnd2", "終了ｏｋ？", 1, Command::End},
    {"cntHelp", "説明する？", 0, Command::ShowMenuHelp},
};

// ---- What the build checks --------------------------------------------------

constexpr bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // The names are equal only if both end here. For "cntS1" and "cntS10" the loop stops with a at
  // its end and b at '0', so the result is false although one begins with the other.
  return *a == *b;
}

// An entry with entries below it opens a menu.
template <std::size_t N>
constexpr bool OpensMenu(const MenuEntry (&table)[N], std::size_t i) {
  // The bound is tested first, because the last row has no next one and reading past the table
  // would not compile in a constant expression. cntCls (depth 1) is followed by cntClsLine (depth
  // 2) and opens a menu; cntClsLine is followed by a row of its own depth and does not.
  return i + 1 < N && table[i + 1].depth > table[i].depth;
}

// Items run a command or are switches; menus and separators run none.
template <std::size_t N>
constexpr bool EveryItemHasItsCommand(const MenuEntry (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    // Depth does not matter here: cntHelp stands in the menu bar at depth 0 but has nothing below
    // it, so it counts as an item and needs a command.
    const bool item = !OpensMenu(table, i) && !SameName(table[i].caption, "-");
    // Comparing the two truths catches both mistakes at once: an item left at None, and a menu or
    // separator given a command. cntNew must be None because cntNew2 lies below it.
    if (item != (table[i].command != Command::None)) return false;
  }
  return true;
}

// Each command stands in exactly one item.
template <std::size_t N>
constexpr bool EveryCommandHasOneItem(const MenuEntry (&table)[N]) {
  // Walks the enumerators by value, which works because the generated names are consecutive.
  // Starting at kFirstCommand leaves out None and Switch, which may stand in several rows.
  for (int c = kFirstCommand; c < static_cast<int>(Command::Count); ++c) {
    int items = 0;
    // The comparison adds 1 for each row that runs this command and 0 for the others.
    for (const MenuEntry& e : table) items += static_cast<int>(e.command) == c;
    if (items != 1) return false;
  }
  return true;
}

// Separators are compared too: they share the caption "-", but each needs a name of its own, such
// as cntS1 and cntS2.
template <std::size_t N>
constexpr bool NamesAreUnique(const MenuEntry (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (SameName(table[i].name, table[j].name)) return false;
  // Each pair was compared once; j starts after i, so a row never meets itself.
  return true;
}

// The table is constexpr, so these three checks run while compiling and cost nothing when the
// program runs.
static_assert(EveryItemHasItsCommand(kMenuTable), "a menu item without its command, or a menu with one");
// A command added to SORAZ_MENU_COMMANDS without a row in kMenuTable stops the build here with a
// count of 0, and a copied row that keeps its old command stops it with a count of 2.
static_assert(EveryCommandHasOneItem(kMenuTable), "a command without its menu item, or in two");
// A copied row that keeps its old name is caught here, even when its command was changed.
static_assert(NamesAreUnique(kMenuTable), "a menu name that stands twice");

}  // namespace soraz
