/*
 * Puts together the ship report window on EntryWindow: Build makes and connects the controls, Load
 * fills the two code lists, the starting values and the rows. Tugi gathers the inputs into one
 * ShipTexts and Delete takes the selected row; both go through desk_, and the resulting change
 * goes to Applied. Rows are listed in the order of the model's ships, so a row number is also a
 * ship index.
 */
#include "entry/KAIYOU.h"

#include <QPushButton>
#include <algorithm>

#include "store/entry_rows.h"
#include "store/observation_entry.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

constexpr Colour kBack = Rgb(192, 255, 255);
constexpr WindowLayout kWindow{"Kaiyou1", "船舶からの報告データの入力", kBack, 60, 390, 9510, 5640, false};

}  // namespace

Kaiyou1::Kaiyou1(BulletinModel& model, Ui& ui, QWidget* parent) : EntryWindow(model, ui, kWindow, parent) { Build(); }

Kaiyou1::Kaiyou1(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) {
  Build();
}

// Later lookups go by the names listed here, and a control has to be added before it is connected
// or put into the Tab cycle.
void Kaiyou1::Build() {
  AddControls({
      {"kansokubi", ControlKind::TextBox, "", 0, 0, 2250, 585, kBack},
      {"Tugi", ControlKind::TabButton, "データ入力", 4440, 0, 1635, 495, Rgb(255, 255, 0)},
      {"cmdDelete", ControlKind::Button, "削除", 6120, 0, 1005, 495, kGrey},
      {"Setumei", ControlKind::Button, "説明", 7200, 0, 975, 495, kGrey},
      {"Modoru", ControlKind::Button, "もどる", 8280, 0, 960, 495, Rgb(255, 255, 255)},
      {"Label1", ControlKind::Label, "北緯", 3960, 480, 645, 255, kGrey},
      {"Label2", ControlKind::Label, "東経", 4560, 480, 585, 255, kGrey},
      {"Label5", ControlKind::Label, "風　向", 5520, 480, 855, 255},
      {"Label3", ControlKind::Label, "風力", 6600, 480, 585, 255, kGrey},
      {"Label6", ControlKind::Label, "天　気", 7320, 480, 975, 255},
      {"Label4", ControlKind::Label, "気圧", 8520, 480, 615, 255, kGrey},
      {"KansokuData", ControlKind::RowList, "", 0, 720, 3855, 4815},
      {"Huukou", ControlKind::CodeList, "", 5280, 720, 1335, 4815},
      {"Tenki", ControlKind::CodeList, "", 7200, 720, 1335, 3495},
  });
  // The two values before each limits constant stand larger first, such as 60 then 14 or 12 then
  // 0; a new box must keep that order.
  AddNumericBoxes({
      {"Hokui", 3960, 720, 510, 405, "HokuiVS", 4080, 1200, 270, 2730, 60, 14, kHokuiLimits},
      {"Toukei", 4560, 720, 660, 405, "ToukeiVS", 4800, 1200, 270, 2730, 168, 100, kToukeiLimits},
      {"Huuryoku", 6600, 720, 585, 405, "HuuryokuVS", 6720, 1200, 270, 2730, 12, 0, kHuuryokuLimits},
      {"Kiatu", 8520, 720, 750, 405, "KiatuVS", 8760, 1200, 270, 2730, 1070, 900, kKiatuLimits},
  });
  // The inputs follow each other from left to right on the window, from Hokui at 3960 to Kiatu at
  // 8520, and only then come the button and the row list.
  SetTabCycle({"Hokui", "Toukei", "Huukou", "Huuryoku", "Tenki", "Kiatu", "Tugi", "KansokuData"});
  connect(Button("Tugi"), &QPushButton::clicked, this, &Kaiyou1::Tugi);
  connect(Button("cmdDelete"), &QPushButton::clicked, this, &Kaiyou1::Delete);
  connect(Button("Setumei"), &QPushButton::clicked, this, &Kaiyou1::Setumei);
  connect(Button("Modoru"), &QPushButton::clicked, this, &Kaiyou1::Modoru);
}

void Kaiyou1::Load() {
  BeginLoad();
  loading_ = true;
  AdoptStoreIfOwn();
  FillDirections(List("Huukou"));
  // The list must be filled before this, or there would be no entry 7 to select. Entries count
  // from 0, so this is the eighth.
  List("Huukou")->Select(7);
  Box("Huuryoku")->SetInitial("0", 0);
  FillWeathers(List("Tenki"));
  List("Tenki")->Select(0);
  // Text and number state the same value and have to be changed together.
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Hokui")->SetInitial("34", 34);
  Box("Toukei")->SetInitial("135", 135);
  // The stored row texts are renewed before ShowModelRows, since ModelRows only copies them.
  model_.RebuildShipRows();
  ShowModelRows();
  // An empty list gives -1 here, that is, no selection.
  Rows()->Select(Rows()->Count() - 1);
  loading_ = false;
  Box("Hokui")->setFocus();
}

std::vector<std::string> Kaiyou1::ModelRows() const {
  std::vector<std::string> rows;
  for (const ShipLine& s : model_.ships()) rows.push_back(s.row);
  return rows;
}

bool Kaiyou1::AdoptRow(const QString& text) { return model_.AdoptShip(S(text)); }

// Direction and weather go over as list positions, the other four values as typed text. Right
// after Load, with nothing touched, that is direction 7, weather 0, force "0", pressure "1013",
// latitude "34" and longitude "135".
void Kaiyou1::Tugi() {
  ComboList* huukou = List("Huukou");
  ComboList* tenki = List("Tenki");
  // Both lists are settled before their selections are read below.
  huukou->Settle();
  tenki->Settle();
  ShipTexts t;
  t.latitude = S(Box("Hokui")->text());
  t.longitude = S(Box("Toukei")->text());
  t.direction = huukou->Selected();
  t.force = S(Box("Huuryoku")->text());
  t.weather = tenki->Selected();
  t.pressure = S(Box("Kiatu")->text());
  Applied(desk_.EnterShip(Rows()->Selected(), t));
}

void Kaiyou1::Delete() { Applied(desk_.DeleteShip(Rows()->Selected())); }

// The window is only hidden, so its controls and their contents stay in being.
void Kaiyou1::Modoru() { hide(); }

void Kaiyou1::Setumei() { ShowHelp(); }

}  // namespace soraz
