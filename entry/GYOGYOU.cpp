/*
 * Edits the items of a fishery weather bulletin, which live in the bulletin model and not in the
 * window. Build creates the controls and connects the buttons; Load then fills the kind list, the
 * starting values and the rows. Tugi and AddMarker turn the selected row into a target index, pass
 * the change to the model and, if Entered accepts the result, move the selection and emit
 * ObservationsEdited. ModelRows and ShowReport go the other way, from the model's items to the row
 * texts and the input boxes.
 */
#include "entry/GYOGYOU.h"

#include <QPushButton>
#include <algorithm>

#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

constexpr Colour kBack = Rgb(255, 255, 224);
constexpr WindowLayout kWindow{"Gyogyou", "漁業気象データの入力", kBack, 45, 390, 9495, 5610, true};

}  // namespace

Gyogyou::Gyogyou(BulletinModel& model, Ui& ui, QWidget* parent) : EntryWindow(model, ui, kWindow, parent) { Build(); }

Gyogyou::Gyogyou(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) {
  Build();
}

// The name strings are the keys by which Button, Box and List find the controls, so a renamed
// control must also be renamed in the tab cycle, the connections and the handlers. The controls
// are created first because the connections look the buttons up.
void Gyogyou::Build() {
  AddControls({
      {"kansokubi", ControlKind::TextBox, "", 0, 0, 2070, 585, kBack},
      {"Tugi", ControlKind::TabButton, "データ入力", 4560, 0, 1470, 585, kGrey},
      {"cmdDelete", ControlKind::Button, "削除", 6120, 0, 855, 585, kGrey},
      {"Setumei", ControlKind::Button, "説明", 7080, 0, 810, 585, kGrey},
      {"Modoru", ControlKind::Button, "もどる", 8040, 0, 975, 585, kGrey},
      {"Label1", ControlKind::Label, "北緯", 4200, 600, 525, 255, kGrey},
      {"Label2", ControlKind::Label, "東経", 4920, 600, 600, 255, kGrey},
      {"Label3", ControlKind::Label, "気 圧", 5640, 600, 780, 255, kGrey},
      {"Label4", ControlKind::Label, "種　類", 6600, 600, 975, 255},
      {"KansokuData", ControlKind::RowList, "", 0, 840, 4095, 4335},
      {"Syurui", ControlKind::CodeList, "", 6360, 840, 1380, 3135},
      {"cmdTyuusin", ControlKind::Button, "中心から", 7920, 1200, 1080, 585, kGrey},
      {"cmdSoko", ControlKind::Button, "そこから", 7920, 1920, 1080, 585, kGrey},
  });
  AddNumericBoxes({
      {"Hokui", 4200, 840, 570, 405, "HokuiVS", 4320, 1320, 270, 2730, 60, 14, kHokuiLimits},
      {"Toukei", 4800, 840, 660, 405, "ToukeiVS", 5040, 1320, 270, 2730, 168, 100, kToukeiLimits},
      {"Kiatu", 5520, 840, 750, 405, "KiatuVS", 5760, 1320, 270, 2730, 1070, 900, kKiatuLimits},
  });
  SetTabCycle({"Hokui", "Toukei", "Kiatu", "Syurui", "Tugi", "KansokuData"});
  connect(Button("Tugi"), &QPushButton::clicked, this, &Gyogyou::Tugi);
  connect(Button("cmdTyuusin"), &QPushButton::clicked, this, [this] { AddMarker(kFromCentre); });
  connect(Button("cmdSoko"), &QPushButton::clicked, this, [this] { AddMarker(kFromThere); });
  connect(Button("cmdDelete"), &QPushButton::clicked, this, &Gyogyou::Delete);
  connect(Button("Setumei"), &QPushButton::clicked, this, &Gyogyou::Setumei);
  connect(Button("Modoru"), &QPushButton::clicked, this, &Gyogyou::Modoru);
}

void Gyogyou::Load() {
  BeginLoad();
  // ComboList::Select emits chosen for calls from code too, so loading_ stays true until the last
  // Select below is done.
  loading_ = true;
  AdoptStoreIfOwn();
  // The kinds go in before Select(0), which on an empty list would clear the selection instead.
  // Their order is that of kFisheryKinds, and ShowReport relies on it to turn a kind into a list
  // index.
  for (std::string_view kind : kFisheryKinds) List("Syurui")->AddItem(Q(kind));
  List("Syurui")->Select(0);
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Hokui")->SetInitial("34", 34);
  Box("Toukei")->SetInitial("135", 135);
  // ModelRows copies the text stored in each item, so the texts are rebuilt before the rows are
  // shown.
  model_.RebuildItemRows();
  ShowModelRows();
  // With the last row selected, the next Tugi appends. Without rows this is Select(-1), which
  // leaves nothing selected.
  Rows()->Select(Rows()->Count() - 1);
  loading_ = false;
  Box("Hokui")->setFocus();
}

std::vector<std::string> Gyogyou::ModelRows() const {
  std::vector<std::string> rows;
  for (const FisheryLine& item : model_.items()) rows.push_back(item.row);
  return rows;
}

void Gyogyou::ShowReport(int row) {
  // A row outside the items, such as -1, leaves the inputs as they are.
  if (row < 0 || row >= static_cast<int>(model_.items().size())) return;
  const FisheryLine& item = model_.items()[row];
  // A marker is no item of its own: nothing to correct in it.
  const auto kind = std::find(kFisheryKinds.begin(), kFisheryKinds.end(), item.kind);
  if (kind == kFisheryKinds.end()) return;
  ShowNumber("Hokui", item.latitude);
  ShowNumber("Toukei", item.longitude);
  // A front point has no pressure; the box keeps what it had.
  if (item.pressure != 0) ShowNumber("Kiatu", item.pressure);
  List("Syurui")->Select(static_cast<int>(kind - kFisheryKinds.begin()));
}

bool Gyogyou::AdoptRow(const QString& text) { return model_.AdoptItem(S(text)); }

void Gyogyou::Tugi() {
  ComboList* syurui = List("Syurui");
  // A shortcut key can press the button while the list still has the focus, so text that names no
  // kind may still stand in the edit field. Settle puts the selected kind back before the text is
  // read.
  syurui->Settle();
  const std::string kind = S(syurui->Text());
  const int n = Rows()->Count();
  const int r = Rows()->Selected();
  // The target index: 0 without a selection, n for the last row so that the item is appended, else
  // the row itself. With 4 rows, row 1 gives 1 and row 3 gives 4; a single row gives 1, not 0.
  const int t = r < 0 ? 0 : (r == n - 1 ? n : r);
  const auto& items = model_.items();
  // Worked out before EnterItem, while the list still shows what stands before the target. With 4
  // rows, the last one a marker and selected, t is 4 and the marker is found at 3: a kind that is
  // no front then selects row 3, a front kind goes on to row 4.
  const bool drop_marker =
      t >= 2 && t - 1 < static_cast<int>(items.size()) && IsMarker(items[t - 1].kind) && !IsFront(kind);

  const std::string latitude = S(Box("Hokui")->text());
  const std::string longitude = S(Box("Toukei")->text());
  const std::string pressure = S(Box("Kiatu")->text());
  const FisheryLine item{kind, LeadingInteger(latitude), LeadingInteger(longitude), FisheryPressure(kind, pressure),
                         FisheryRowFromTugi(latitude, longitude, pressure, kind)};
  // If the entry is not accepted, the selection stays where it was and no edit is announced.
  if (!Entered(model_.EnterItem(t, item))) return;
  // The item dropped its marker and took its row: the selection follows it.
  Rows()->Select(std::min(drop_marker ? t - 1 : r + 1, Rows()->Count() - 1));
  emit ObservationsEdited();
}

void Gyogyou::AddMarker(std::string_view marker) {
  const int r = Rows()->Selected();
  if (r < 0) return;
  const int n = Rows()->Count();
  const int t = r == n - 1 ? n : r;
  // A marker refers to the point before it, and index 0 has none. With 3 rows, row 0 gives 0 and
  // is refused, row 1 gives 1 and row 2 gives 3; a single row gives 1 and passes.
  if (t == 0) return;
  if (!Entered(model_.AddMarker(t, marker))) return;
  Rows()->Select(std::min(r + 1, Rows()->Count() - 1));
  emit ObservationsEdited();
}

void Gyogyou::Delete() {
  // DeleteSelectedRow supplies the index d, and the edit is announced only when it returns true.
  if (DeleteSelectedRow([this](int d) { return model_.DeleteItem(d); })) emit ObservationsEdited();
}

// Hiding keeps the window and its input values; what was typed but not entered does not reach the
// model.
void Gyogyou::Modoru() { hide(); }

void Gyogyou::Setumei() {
  // Empty strings are the blank lines between sections. Button names and shortcuts are written out
  // by hand, so they have to follow changes to the controls.
  static constexpr std::string_view kLines[] = {
      "マウスを使うとき",
      "　　矢印をクリックするか、ドラッグ（ボタンをおして移動する）",
      "　　すると数値が変わります。",
      "　　「データの入力」をクリックすると入力されます。",
      "",
      "キーボードから入力するとき",
      "　　［ＴＡＢ］キーを押すと次の項目に移ります。",
      "　　(SHIFT+TABで前の項目に戻ります)",
      "　　北緯、東経、気圧は数値を入力して［ＴＡＢ］",
      "　　高気圧や低気圧はカーソルキーで選んで［ＴＡＢ］",
      "　　「データの入力」のところで「リターン」キーを押すと入力。",
      "　　なれるとキーボードからのほうが速いです。",
      "",
      "「中心から」は低気圧から出る前線の入力に使います。",
      "「ここから」は前線がべつの前線に変化するときに使います。",
      "　　　　どちらもあとで前線のデータに変換されます。",
      "",
      "キーで押すボタン：Ａｌｔ＋Ｎ「データ入力」、Ａｌｔ＋Ｄ「削除」、",
      "　　Ａｌｔ＋Ｃ「中心から」、Ａｌｔ＋Ｓ「そこから」、",
      "　　Ａｌｔ＋Ｈ「説明」、Ａｌｔ＋Ｍ「もどる」（［ＥＳＣ］でも）。",
  };
  ShowHelp("漁業気象の説明 ", kLines);
}

}  // namespace soraz
