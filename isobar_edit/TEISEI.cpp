/*
 * Drives the small window used while isobars are corrected on the map. It shares one string,
 * ClickMode, with the map window: the pressure buttons set it to "+", "-" or "?", which decides
 * what a press on the map does, and a queried value comes back through ShowPressure. Averaging,
 * redrawing and the interval act directly on the shared store and map, while saving writes the
 * store's grid to a chosen file. ClickMode outlives this window, so closing and destruction both
 * empty it; otherwise the map would stay in a mode with no window to show it.
 */
#include "isobar_edit/TEISEI.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "engine/correction.h"
#include "engine/correction_script.h"
#include "engine/pressure_field.h"
#include "isobar_edit/tool_window.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/text_rules.h"
#include "ui/display_text.h"
#include "ui/isobar_interval.h"

namespace soraz {

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
// &H008080.
constexpr Colour kFore = Rgb(128, 128, 0);
constexpr Colour kLabelBack = Rgb(128, 255, 128);

constexpr const char* kHelpTitle = "等圧線の修正,保存";
// A press with the left button moves a node by 2 hPa, with any other by
// 0.5 hPa; lines 4 and 6 say so.
constexpr std::string_view kHelpLines[] = {
    "気圧？　　　：地図上の気圧を調べます。",       "　　　　　　　調べたい所でクリック。",
    "気圧＋　　　：気圧を増やしたい所でクリック。", "　　　　　　　左が＋２、右が+0.5hPa",
    "気圧－　　　：気圧を減らしたい所でクリック。", "　　　　　　　左が－２、右が-0.5hPa",
    "間隔　　　　：等圧線を何ｈＰａごとに描くか",   "　　　　　　　を設定します。",
    "データの平均：気圧データを平均してから、",     "　　　　　　　等圧線を描きます。",
    "等圧線を描く：画面全体を描きなおします。",     "等圧線の保存：等圧線のデータを保存します。",
    "もどる　　　：等圧線の修正、保存を終わりま",   "　　　　　　　す。",
};

}  // namespace

Teisei::Teisei(ObservationStore& store, Ui& ui, Canvas& map, std::string& click_mode, QWidget* owner)
    : QWidget(owner), store_(store), ui_(ui), map_(map), ClickMode(click_mode) {
  // Its design has no caption, which the window manager fills with the
  // program's name ("soraz"): the title says what the window is for.
  SetUpToolWindow(this, "Teisei", "等圧線の修正", {6240, 510, 2280, 4785}, kWhite, kFore);
  // Closing destroys the object, so whoever opened the window must not use a plain pointer to it
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* label = new QLabel(QString::fromUtf8("    等圧線の修正"), this);
  Place(label, "Label1", {0, 0, 2295, 255});
  SetColours(label, QPalette::Window, kLabelBack, QPalette::WindowText, kBlack);

  text1_ = new QPlainTextEdit(QString::fromUtf8("ボタンをクリックしてから、地図をクリックしてください．"), this);
  Place(text1_, "Text1", {0, 240, 2295, 975});
  SetColours(text1_, QPalette::Base, kWhite, QPalette::Text, kBlack);
  text1_->setTabChangesFocus(true);

  // Name, caption, place and handler of a button stay together in one row, so a new button needs a
  // row here and its name in the tab order below.
  struct ButtonLayout {
    const char* name;
    const char* caption;
    Rect rect;
    void (Teisei::*handler)();
  };
  const ButtonLayout buttons[] = {
      {"cmdPlus", "気圧　＋", {0, 1200, 1215, 585}, &Teisei::cmdPlus},
      {"cmdMinus", "気圧　－", {1200, 1200, 1155, 585}, &Teisei::cmdMinus},
      {"cmdKiatu", "気圧？", {0, 1800, 855, 585}, &Teisei::cmdKiatu},
      {"cmdKankaku", "間隔", {840, 1800, 735, 585}, &Teisei::cmdKankaku},
      {"cmdHelp", "説明", {1560, 1800, 735, 585}, &Teisei::cmdHelp},
      {"cmdHeikin", "データの平均", {0, 2400, 2295, 585}, &Teisei::cmdHeikin},
      {"cmdDLine", "等圧線を描く", {0, 3000, 2295, 585}, &Teisei::cmdDLine},
      {"cmdSave", "等圧線の保存", {0, 3600, 2295, 585}, &Teisei::cmdSave},
      {"cmdEnd", "もどる", {0, 4200, 2295, 585}, &Teisei::cmdEnd},
  };
  for (const ButtonLayout& b : buttons)
    connect(AddButton(this, b.name, b.caption, b.rect), &QPushButton::clicked, this, b.handler);
  SetTabOrder(this, {"cmdHeikin", "cmdDLine", "cmdEnd", "cmdMinus", "cmdPlus", "cmdSave", "Label1", "Text1", "cmdHelp",
                     "cmdKiatu", "cmdKankaku"});

  // Esc is もどる here too, as in every window the map opens.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &Teisei::cmdEnd);

  // Open: the map answers presses with the pressure of the nearest node.
  SetText1(JoinLines({"ボタンをクリック", "して下さい。"}, true));
  // The same mode as cmdKiatu sets, so the map can be queried before any button is pressed.
  ClickMode = "?";
}

// A window deleted without closing (the program ending) leaves no mode
// behind either.
Teisei::~Teisei() { ClickMode.clear(); }

// Covers a close that does not come through cmdEnd, such as one from the window manager. After
// cmdEnd the string is already empty and clearing it again changes nothing.
void Teisei::closeEvent(QCloseEvent* event) {
  ClickMode.clear();
  event->accept();
}

std::string Teisei::Text1() const { return StoredText(text1_->toPlainText()); }

void Teisei::SetText1(const std::string& text) { text1_->setPlainText(DisplayText(text)); }

// The cast makes this a division in floating point, which keeps the fraction: 101250 hundredths
// become 1012.5, not 1012.
void Teisei::ShowPressure(int32_t value) { SetText1(ShortNumber(static_cast<double>(value) / store_.KiatuScale)); }

void Teisei::cmdPlus() {
  ClickMode = "+";
  SetText1("気圧増    左 ｸﾘｯｸ 右+２    +.5");
}

void Teisei::cmdMinus() {
  ClickMode = "-";
  SetText1("気圧減    左 ｸﾘｯｸ 右 -２    -.5");
}

void Teisei::cmdKiatu() {
  ClickMode = "?";
  SetText1("気圧を調べます　地図をクリックしてください。");
}

// The map is redrawn only when AskIsobarInterval returns true; otherwise it stays as it is.
void Teisei::cmdKankaku() {
  if (AskIsobarInterval(store_, ui_)) cmdDLine();
}

void Teisei::cmdHelp() { ui_.Message(JoinLines(kHelpLines, true), kHelpTitle); }

void Teisei::cmdHeikin() {
  SetText1("計算中");
  // Paints the "計算中" text immediately. Setting the text merely schedules a repaint, and the
  // averaging below keeps the event loop from running until it is done. ClickMode is left alone,
  // so the mode chosen before still holds afterwards.
  text1_->repaint();
  AverageGridAndRedraw(store_, map_);
  SetText1("");
}

void Teisei::cmdDLine() { RedrawMapAndIsobars(store_, map_); }

// A cancelled dialog, or a name for which FixExtension gives no path, ends here without writing or
// a message. The error text names the path after FixExtension, which is the file actually tried.
void Teisei::cmdSave() {
  const FileChoice choice = ui_.ChooseFile({"等圧線データ保存", "*.cnt", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return;
  const std::optional<std::string> path = FixExtension(choice.FileMei, ".CNT");
  if (!path) return;
  if (auto e = SaveAtomically(*path, WriteIsobarFile(store_)))
    ui_.Message(JoinLines({Quoted(*path) + "に保存できませんでした。", e->message}), "等圧線データ保存のエラー",
                MessageIcon::Warning);
}

// close() leads to closeEvent and, through WA_DeleteOnClose, to the deletion of this object, so
// nothing should be added after it that relies on the window staying.
void Teisei::cmdEnd() {
  ClickMode.clear();
  close();
}

}  // namespace soraz
