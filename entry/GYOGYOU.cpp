/*
 * Puts together the fishery entry window from the services of EntryWindow. Either constructor runs
 * Build, which makes the controls and ties the buttons to handlers. Load then gives the inputs
 * their starting values and shows the model's rows. The handlers send the input texts or a marker,
 * with the selected row, to desk_, and hand the change it returns to Applied. The row list and the
 * model's items share one order, so a selected row number serves as the item index.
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

// Build runs in the constructor body, when the EntryWindow part is complete, because it adds
// controls to that part and looks them up again.
Gyogyou::Gyogyou(BulletinModel& model, Ui& ui, QWidget* parent) : EntryWindow(model, ui, kWindow, parent) { Build(); }

Gyogyou::Gyogyou(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) {
  Build();
}

// The names given here are the keys that Button, Box and List use in the rest of the class, so a
// renamed control needs its lookups changed too. Controls are added before the connect calls,
// which look the buttons up.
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
      // The cold and the warm front leaving the same point, as the bulletin
      // says it; wider, for its longer caption.
      {"cmdAgainFromThere", ControlKind::Button, "また、そこから", 7830, 2640, 1560, 585, kGrey},
  });
  AddNumericBoxes({
      {"Hokui", 4200, 840, 570, 405, "HokuiVS", 4320, 1320, 270, 2730, 60, 14, kHokuiLimits},
      {"Toukei", 4800, 840, 660, 405, "ToukeiVS", 5040, 1320, 270, 2730, 168, 100, kToukeiLimits},
      {"Kiatu", 5520, 840, 750, 405, "KiatuVS", 5760, 1320, 270, 2730, 1070, 900, kKiatuLimits},
  });
  // The marker buttons, the delete button, the help and もどる are left out, so a point can be typed
  // and entered by keyboard without stepping through them.
  SetTabCycle({"Hokui", "Toukei", "Kiatu", "Syurui", "Tugi", "KansokuData"});
  connect(Button("Tugi"), &QPushButton::clicked, this, &Gyogyou::Tugi);
  connect(Button("cmdTyuusin"), &QPushButton::clicked, this, [this] { AddMarker(kFromCentre); });
  connect(Button("cmdSoko"), &QPushButton::clicked, this, [this] { AddMarker(kFromThere); });
  // No marker text is passed here, unlike the two buttons above, but the result goes through the
  // same AfterMarker.
  connect(Button("cmdAgainFromThere"), &QPushButton::clicked, this,
          [this] { AfterMarker(desk_.AddMarkerAgain(Rows()->Selected())); });
  connect(Button("cmdDelete"), &QPushButton::clicked, this, &Gyogyou::Delete);
  connect(Button("Setumei"), &QPushButton::clicked, this, &Gyogyou::Setumei);
  connect(Button("Modoru"), &QPushButton::clicked, this, &Gyogyou::Modoru);
}

void Gyogyou::Load() {
  BeginLoad();
  // Held true while values and rows are filled in by code, and dropped before the focus is set.
  loading_ = true;
  AdoptStoreIfOwn();
  for (std::string_view kind : kFisheryKinds) List("Syurui")->AddItem(Q(kind));
  List("Syurui")->Select(0);
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Hokui")->SetInitial("34", 34);
  Box("Toukei")->SetInitial("135", 135);
  // ModelRows reads the row text stored in each item, so the texts are rebuilt before the list is
  // shown; otherwise it could show old ones.
  model_.RebuildItemRows();
  ShowModelRows();
  // With three items this selects row 2; with none it passes -1, which means no row.
  Rows()->Select(Rows()->Count() - 1);
  loading_ = false;
  Box("Hokui")->setFocus();
}

std::vector<std::string> Gyogyou::ModelRows() const {
  std::vector<std::string> rows;
  for (const FisheryLine& item : model_.items()) rows.push_back(item.row);
  return rows;
}

bool Gyogyou::AdoptRow(const QString& text) { return model_.AdoptItem(S(text)); }

void Gyogyou::Tugi() {
  ComboList* syurui = List("Syurui");
  // The list is settled before its text is read for the kind below.
  syurui->Settle();
  // All four values travel as text, exactly as the controls hold them; nothing is converted or
  // range-checked here.
  FisheryTexts t;
  t.latitude = S(Box("Hokui")->text());
  t.longitude = S(Box("Toukei")->text());
  t.pressure = S(Box("Kiatu")->text());
  t.kind = S(syurui->Text());
  Applied(desk_.EnterItem(Rows()->Selected(), t));
}

void Gyogyou::AddMarker(std::string_view marker) { AfterMarker(desk_.AddMarker(Rows()->Selected(), marker)); }

void Gyogyou::AfterMarker(const DeskChange& change) {
  // Applied comes first, so that the focus set below has the last word.
  Applied(change);
  // The front's points come next: the focus goes where they are typed, not
  // onto the button, which is outside the Tab cycle.
  Box("Hokui")->setFocus(Qt::OtherFocusReason);
}

// The selected row is passed on untested, so it can be -1 when no row is selected.
void Gyogyou::Delete() { Applied(desk_.DeleteItem(Rows()->Selected())); }

void Gyogyou::Modoru() { hide(); }

void Gyogyou::Setumei() { ShowHelp(); }

}  // namespace soraz
