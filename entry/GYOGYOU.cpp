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

Gyogyou::Gyogyou(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) {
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
  for (std::string_view kind : kFisheryKinds) List("Syurui")->AddItem(Q(kind));
  List("Syurui")->Select(0);
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Hokui")->SetInitial("34", 34);
  Box("Toukei")->SetInitial("135", 135);
  const int items = std::clamp<int>(store_.GyogyouSu, 0, kCapacity);
  for (int k = 0; k < items; ++k) Rows()->AddItem(Q(FisheryRowAtLoad(store_, k)));
  Rows()->Select(Rows()->Count() - 1);
  Box("Hokui")->setFocus();
}

void Gyogyou::RemoveAllRows() {
  EnsureLoaded();
  for (int i = Rows()->Count() - 1; i >= 0; --i) {
    if (i < kCapacity) store_.GyogyouKiatu[i] = 0;
    Rows()->RemoveItem(i);
  }
}

void Gyogyou::Tugi() {
  ComboList* syurui = List("Syurui");
  syurui->Settle();
  const std::string kind = S(syurui->Text());
  const int n = Rows()->Count();
  const int r = Rows()->Selected();
  int t = r < 0 ? 0 : (r == n - 1 ? n : r);

  const bool after_marker = t >= 2 && IsMarker(store_.GyogyouSyurui[t - 1]);
  const bool drop_marker = after_marker && !IsFront(kind);
  // Dropping a marker frees the row the new item then takes.
  if (t >= n && !drop_marker && !HasRoom(store_.SenpakuSu, n + 1)) return;

  if (after_marker && !drop_marker) {
    // The marker becomes the first point of the front; its row keeps the
    // marker word until the list is rebuilt.
    store_.GyogyouSyurui[t - 1] = kind;
  } else if (drop_marker) {
    t = t - 1;
    RemoveFisheryEntry(store_, t, n);
    Rows()->RemoveItem(t);
    Rows()->Select(t - 1);
  }

  const std::string latitude = S(Box("Hokui")->text());
  const std::string longitude = S(Box("Toukei")->text());
  const std::string pressure = S(Box("Kiatu")->text());
  store_.GyogyouIti[t][field::kLatitude] = LeadingInteger(latitude);
  store_.GyogyouIti[t][field::kLongitude] = LeadingInteger(longitude);
  store_.GyogyouKiatu[t] = FisheryPressure(kind, pressure);
  store_.GyogyouSyurui[t] = kind;

  PutRow(t, Q(FisheryRowFromTugi(latitude, longitude, pressure, kind)));
  Rows()->Select(std::min(Rows()->Selected() + 1, Rows()->Count() - 1));
  store_.GyogyouSu = static_cast<int16_t>(Rows()->Count());
  emit ObservationsEdited();
}

void Gyogyou::AddMarker(std::string_view marker) {
  const int r = Rows()->Selected();
  if (r < 0) return;
  const int n = Rows()->Count();
  const int t = r == n - 1 ? n : r;
  if (t == 0) return;
  const int k = t - 1;
  const std::string& before = store_.GyogyouSyurui[k];
  const bool fits = marker == kFromCentre ? before == kLow : (before == kLow || IsFront(before));
  if (!fits) return;
  if (t == n && !HasRoom(store_.SenpakuSu, n + 1)) return;

  store_.GyogyouIti[t] = store_.GyogyouIti[k];
  store_.GyogyouKiatu[t] = 0;
  store_.GyogyouSyurui[t] = std::string(marker);
  PutRow(t, Q(MarkerRow(store_, t)));
  // GyogyouSu stays: the next Tugi, cmdDelete or Modoru counts the row.
  Rows()->Select(std::min(r + 1, Rows()->Count() - 1));
  emit ObservationsEdited();
}

void Gyogyou::Delete() {
  const bool deleted = DeleteSelectedRow([this](int d, int n) { RemoveFisheryEntry(store_, d, n); });
  store_.GyogyouSu = static_cast<int16_t>(Rows()->Count());
  if (deleted) emit ObservationsEdited();
}

void Gyogyou::Modoru() {
  store_.GyogyouSu = static_cast<int16_t>(Rows()->Count());
  hide();
}

void Gyogyou::Setumei() {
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
