/*
 * Puts together the station weather window on EntryWindow. Its rows are the model's stations, and
 * it offers no button to delete one: Tugi replaces the report of a station through desk_ and gives
 * the change to Applied. Load clears the selection and shows the report of row 0, while SetRow and
 * AdoptRow bring in finished row texts through the model's AdoptStation.
 */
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

Tenki1::Tenki1(BulletinModel& model, Ui& ui, QWidget* parent) : EntryWindow(model, ui, kWindow, parent) { Build(); }

Tenki1::Tenki1(ObservationStore& store, Ui& ui, QWidget* parent) : EntryWindow(store, ui, kWindow, parent) { Build(); }

// The controls come first, because the finder, the Tab cycle and the connections below all refer
// to them.
void Tenki1::Build() {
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
  // A station is found by any name the listener may know it by.
  Rows()->SetFinder([this](const QString& typed) { return desk_.FindStation(S(typed)); });
  connect(Button("Tugi"), &QPushButton::clicked, this, &Tenki1::Tugi);
  connect(Button("Setumei"), &QPushButton::clicked, this, &Tenki1::Setumei);
  // Goes straight to QWidget::hide, so this class has no Modoru method of its own.
  connect(Button("Modoru"), &QPushButton::clicked, this, &QWidget::hide);
}

void Tenki1::Load() {
  BeginLoad();
  loading_ = true;
  AdoptStoreIfOwn();
  // Counted after AdoptStoreIfOwn, so that it is the model's present size. It caps the number of
  // rows rebuilt below: with 50 stations, a KiatuTenSu of 60 gives 50 and one of -1 gives 0.
  const int stations = static_cast<int>(model_.stations().size());
  // Only station rows: once the point list has been built KiatuTenSu counts
  // ships and items too, and those are not this window's rows.
  model_.RebuildStationRows(std::min<int>(std::max<int32_t>(store_.KiatuTenSu, 0), stations));
  ShowModelRows();
  // The test guards the access to element 0, which does not exist when the model has no stations.
  if (stations > 0) Rows()->SetText(Q(model_.stations()[0].name));
  FillDirections(List("Huukou"));
  List("Huukou")->Select(7);
  Box("Huuryoku")->SetInitial("0", 0);
  FillWeathers(List("Tenki"));
  List("Tenki")->Select(0);
  Box("Kiatu")->SetInitial("1013", 1013);
  Box("Ondo")->SetInitial("20", 20);
  // Filling is finished with no row selected, so Selected() is -1 until the listener picks a
  // station.
  Rows()->Select(-1);
  // Cleared before ShowReport, so showing the first report is not part of the loading. ShowReport
  // also has to follow the starting values above, which would otherwise overwrite what it shows.
  loading_ = false;
  // Row 0 takes "データ入力" first: a report there is shown to be corrected.
  ShowReport(0);
  List("Huukou")->setFocus();
}

std::vector<std::string> Tenki1::ModelRows() const {
  std::vector<std::string> rows;
  for (const StationLine& s : model_.stations()) rows.push_back(s.row);
  return rows;
}

// EnsureLoaded goes first because Load rebuilds row texts; run afterwards, it could replace the
// row adopted here.
void Tenki1::SetRow(int i, const QString& text) {
  EnsureLoaded();
  model_.AdoptStation(i, S(text));
}

// The index is one past the last station: with three stations, 0 to 2, the row goes to index 3.
bool Tenki1::AdoptRow(const QString& text) {
  return model_.AdoptStation(static_cast<int>(model_.stations().size()), S(text));
}

void Tenki1::Tugi() {
  ComboList* huukou = List("Huukou");
  ComboList* tenki = List("Tenki");
  huukou->Settle();
  tenki->Settle();
  // Without stations there is no row to take a report, so nothing is sent to desk_. The two lists
  // have been settled by then all the same.
  if (Rows()->Count() == 0) return;
  StationTexts t;
  t.direction = huukou->Selected();
  t.weather = tenki->Selected();
  t.force = S(Box("Huuryoku")->text());
  t.pressure = S(Box("Kiatu")->text());
  t.temperature = S(Box("Ondo")->text());
  // The selection goes over as it is, -1 included.
  Applied(desk_.EnterStation(Rows()->Selected(), t));
}

void Tenki1::Setumei() { ShowHelp(); }

}  // namespace soraz
