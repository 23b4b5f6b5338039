#include "app/TENKU10.h"
#include "app/help_texts.h"
#include "engine/correction.h"
#include "engine/map_commands.h"
#include "engine/view3d.h"
#include "ui/isobar_interval.h"

namespace soraz {

void Tenku10::ShowIsobars() {
  if (model_.FieldCurrent()) {
    DrawIsobarsAtInterval(store_, canvas());
    return;
  }
  const int reporting = StationsReportingPressure(store_);
  if (reporting == 0) {
    ui_.Message("気圧が入力されていません", "注　意");
    return;
  }
  if (reporting < kEnoughPressures &&
      !ui_.Question(JoinLines({"データの数が少ないですが", "等圧線を描きますか"}), kProgramName))
    return;
  if (!CheckBeforeDrawing()) return;
  FieldResult field;
  {
    WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
    field = ComputeAndDrawIsobars(store_, canvas());
  }
  model_.FieldMadeNow();
  if (!field.complete)
    ui_.Message(JoinLines({"観測データが少ないため、気圧の分布を地図全体には", "計算できませんでした。",
                           "等圧線の描けない所があります。"}),
                "注　意");
}

bool Tenku10::FieldReady() {
  if (model_.FieldCurrent()) return true;
  ui_.Message(JoinLines({"「天気図」の「等圧線」で計算してから", "「立体表示」を選んでください。"}), "注　意");
  return false;
}

void Tenku10::ShowPressureRelief() {
  if (!FieldReady()) return;
  // The view reaches over the whole picture; a satellite image under it
  // would only confuse the wire frame.
  RemoveSatelliteImage();
  WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
  Draw3DView(store_, canvas());
}

void Tenku10::ChangeIsobarInterval() {
  if (AskIsobarInterval(store_, ui_)) RedrawMapAndIsobars(store_, canvas());
}

}  // namespace soraz
