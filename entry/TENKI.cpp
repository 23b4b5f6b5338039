#include "entry/TENKI.h"

#include <QPushButton>
#include <algorithm>

#include "store/entry_rows.h"
#include "store/observation_entry.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

constexpr Colour kBack = Rgb(192, 255, 192);
constexpr WindowLayout kWindow{"Tenki1", "気象データの入力", kBack, 45, 375, 9510, 5595, true};

}  // namespace

Tenki1::Tenki1(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) {
  AddControls({
      {"kansokubi", ControlKind::TextBox, "", 0, 0, 2700, 585, kBack},
      {"Tugi", ControlKind::TabButton, "データ入力", 5520, 0, 1770, 495},
      {"Setumei", ControlKind::Button, "説明", 7440, 0, 810, 495},
      {"Modoru", ControlKind::Button, "もどる", 8400, 0, 975, 495},
      {"Label4", ControlKind::Label, "観　測　地", 600, 600, 1455, 255},
      {"Label5", ControlKind::Label, "風　向", 4440, 600, 855, 255},
      {"Label1", ControlKind::Label, "風力", 5880, 600, 615, 255, kGrey},
      {"Label6", ControlKind::Label, "天　気", 6720, 600, 855, 255},
      {"Label2", ControlKind::Label, "気圧", 7920, 600, 645, 255, kGrey},
      {"Label3", ControlKind::Label, "気温", 8760, 600, 615, 255, kGrey},
      {"KansokuData", ControlKind::RowList, "", 0, 840, 4335, 4815},
      {"Huukou", ControlKind::CodeList, "", 4440, 840, 1290, 4815},
      {"Tenki", ControlKind::CodeList, "", 6480, 840, 1260, 3735},
  });
  AddNumericBoxes({
      {"Huuryoku", 5760, 840, 615, 405, "HuuryokuVS", 6000, 1320, 255, 2730, 12, 0, kHuuryokuLimits},
      {"Kiatu", 7800, 840, 750, 405, "KiatuVS", 8040, 1320, 270, 2730, 1070, 900, kKiatuLimits},
      {"Ondo", 8640, 840, 735, 405, "OndoVS", 8880, 1320, 270, 2730, 40, -40, kOndoLimits},
  });
  SetTabCycle({"Huukou", "Huuryoku", "Tenki", "Kiatu", "Ondo", "Tugi", "KansokuData"});
  connect(Button("Tugi"), &QPushButton::clicked, this, &Tenki1::Tugi);
  connect(Button("Setumei"), &QPushButton::clicked, this, &Tenki1::Setumei);
  connect(Button("Modoru"), &QPushButton::clicked, this, &QWidget::hide);
}

void Tenki1::Load() {
  BeginLoad();
  const int stations = std::clamp<int>(store_.TitenSu, 0, kCapacity);
  for (int i = 0; i < stations; ++i) Rows()->AddItem(Q(store_.TitenMei[i]));
  if (stations > 0) Rows()->SetText(Q(store_.TitenMei[0]));
  FillDirections(List("Huukou"));
  List("Huukou")->Select(7);
  Box("Huuryoku")->SetInitial("0", 0);
  FillWeathers(List("Tenki"));
  List("Tenki")->Select(0);
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Ondo")->SetInitial("20", 20);
  // Only station rows: once the point list has been built KiatuTenSu counts
  // ships and items too, and those are not this window's rows.
  const int rebuilt = std::min<int>(std::max<int32_t>(store_.KiatuTenSu, 0), stations);
  for (int i = 0; i < rebuilt; ++i) Rows()->SetItem(i, Q(StationRowAtLoad(store_, i)));
  Rows()->Select(-1);
  List("Huukou")->setFocus();
}

void Tenki1::SetRow(int i, const QString& text) {
  EnsureLoaded();
  if (i >= 0 && i < Rows()->Count()) {
    Rows()->SetItem(i, text);
  } else if (Rows()->Count() < kCapacity) {
    Rows()->AddItem(text);
  }
}

void Tenki1::ClearAll() {
  EnsureLoaded();
  const int n = std::min<int>(store_.TitenSu, Rows()->Count());
  for (int i = 0; i < n; ++i) Rows()->SetItem(i, Q(store_.TitenMei[i]));
}

void Tenki1::Tugi() {
  ComboList* huukou = List("Huukou");
  ComboList* tenki = List("Tenki");
  huukou->Settle();
  tenki->Settle();
  const int n = Rows()->Count();
  if (n == 0) return;
  const int i = std::max(Rows()->Selected(), 0);

  const std::string force = S(Box("Huuryoku")->text());
  const std::string pressure = S(Box("Kiatu")->text());
  const std::string temperature = S(Box("Ondo")->text());
  PutStationReport(store_, i, TypedStationReport(huukou->Selected(), force, tenki->Selected(), pressure, temperature));

  Rows()->SetItem(
      i, Q(StationRowFromTugi(store_.TitenMei[i], S(huukou->Text()), force, S(tenki->Text()), pressure, temperature)));
  Rows()->Select(i + 1 < n ? i + 1 : i);
  emit ObservationsEdited();
}

void Tenki1::Setumei() {
  static constexpr std::string_view kLines[] = {
      "マウスを使うとき",
      "　　矢印をクリックするか、ドラッグ（ボタンをおして移動する）",
      "　　すると数値が変わります。",
      "　　「データの入力」をクリックすると入力されます。",
      "",
      "キーボードから入力するとき",
      "　　［ＴＡＢ］キーを押すと次の項目に移ります。",
      "　　(SHIFT+TABで前の項目に戻ります)",
      "　　風向、天気はカーソルキーで選んで［ＴＡＢ］",
      "　　風力、気圧、気温は数値を入力して［ＴＡＢ］",
      "　　「データの入力」のところで「リターン」キーを押すと入力。",
      "　　なれるとキーボードからのほうが速いです。",
      "",
      "入力してある行で「データの入力」をｸﾘｯｸすると変更されます。",
      "データがないときにはマウスで地名を選んでとばして下さい。",
      "",
      "キーで押すボタン：Ａｌｔ＋Ｎ「データ入力」、Ａｌｔ＋Ｈ「説明」、",
      "　　Ａｌｔ＋Ｍ「もどる」（［ＥＳＣ］でも）。",
      "地名の最初の文字を打つと、その地点の行に移ります。",
  };
  ShowHelp(" 「各地の天気」の説明 ", kLines);
}

}  // namespace soraz
