#include "app/TENKU10.h"
#include "app/help_texts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/view3d.h"
#include "ui/isobar_interval.h"

namespace soraz {

namespace {
// Stations that report a pressure before the field is drawn without a question.
constexpr int kEnoughPressures = 20;
}  // namespace

void Tenku10::ShowIsobars() {
  if (store_.FieldComputed()) {
    DrawIsobars(store_, canvas(), store_.TouatuKankaku, store_.TouatuHanbun);
    return;
  }
  int reporting = 0;
  for (int i = 0; i < store_.TitenSu && i < kCapacity; ++i) reporting += store_.TenkiData[i][4] > 0;
  if (reporting == 0) {
    ui_.Message("気圧が入力されていません", "注　意");
    return;
  }
  if (reporting < kEnoughPressures &&
      !ui_.Question(JoinLines({"データの数が少ないですが", "等圧線を描きますか"}), kProgramName))
    return;
  FieldResult field;
  {
    WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
    field = ComputePressureField(store_);
    DrawIsobars(store_, canvas(), store_.TouatuKankaku, store_.TouatuHanbun);
  }
  if (!field.complete)
    ui_.Message(JoinLines({"観測データが少ないため、気圧の分布を地図全体には", "計算できませんでした。",
                           "等圧線の描けない所があります。"}),
                "注　意");
}

void Tenku10::ShowPressureRelief() {
  if (!store_.FieldComputed()) {
    ui_.Message(JoinLines({"「天気図」の「等圧線」で計算してから", "「立体表示」を選んでください。"}), "注　意");
    return;
  }
  // The view reaches over the whole picture; a satellite image under it
  // would only confuse the wire frame.
  RemoveSatelliteImage();
  WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
  Draw3DView(store_, canvas());
}

void Tenku10::ChangeIsobarInterval() {
  if (!AskIsobarInterval(store_, ui_)) return;
  ClearMap(canvas());
  DrawMap(store_, canvas());
  DrawIsobars(store_, canvas(), store_.TouatuKankaku, store_.TouatuHanbun);
}

}  // namespace soraz
