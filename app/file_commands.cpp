// The file menu: observation files (.DAT) and isobar files (.CNT).
//
// A read parses the whole file before anything changes; a save goes to a
// temporary file that replaces the target only when complete.
#include <cstdio>

#include "app/TENKU10.h"
#include "app/file_steps.h"
#include "engine/map_commands.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

void Tenku10::ReportUnreadable(const std::string& path, const std::string& problem, const std::string& title) {
  soraz::ReportUnreadable(ui_, path, problem, title);
}

bool Tenku10::SaveChosenFile(const std::string& path, const std::string& bytes, const std::string& title) {
  return soraz::SaveChosenFile(ui_, path, bytes, title);
}

void Tenku10::DeleteFilesLoop(const std::string& title, const std::string& pattern) {
  while (true) {
    FileChoice choice = ui_.ChooseFile({title, pattern, kDeleteDialogColour, false, 1});
    if (choice.Cancelled()) return;
    // A slip in the list must not cost a file: No keeps it and asks again.
    if (!ConfirmDeletion(ui_, {choice.FileMei}, title)) continue;
    if (std::remove(choice.FileMei.c_str()) != 0) {
      ui_.Message(Quoted(choice.FileMei) + "を削除できませんでした。", title, MessageIcon::Warning);
      return;
    }
  }
}

void Tenku10::SaveObservations() {
  if (SaveThroughDialog(ui_, {"観測データ保存", "*.dat", kSaveDialogColour, false, 0}, ".DAT", "データ保存中",
                        "観測データ保存のエラー", [this] {
                          model_.NormaliseNegatives();
                          return WriteObservationFile(StoreOfEntries(model_));
                        }))
    model_.MarkSaved();
}

void Tenku10::LoadObservations() {
  // A file read replaces the entries, as closing would lose them.
  if (!NothingUnsavedIsReplaced()) return;
  auto read = ReadAndParse<ObservationFileData>(ui_, {"観測データ読みこみ", "*.dat", kReadDialogColour, false, 0},
                                                "データ読みこみ中！", "観測データ読みこみのエラー",
                                                [](std::string_view bytes) { return ParseObservationFile(bytes); });
  if (!read) return;
  // Only a file read completely replaces the entries.
  model_.ReadFile(read->parsed);
  kaiyou_->ClearSelection();
  gyogyou_->ClearSelection();
}

void Tenku10::DeleteObservations() { DeleteFilesLoop("観測データ削除", "*.dat"); }

void Tenku10::SaveIsobars() {
  SaveThroughDialog(ui_, {"等圧線データ保存", "*.cnt", kSaveDialogColour, false, 0}, ".CNT", "データ保存中!",
                    "等圧線データ保存のエラー", [this] { return WriteIsobarFile(store_); });
}

void Tenku10::LoadIsobars() {
  // The ship reports drop out of the point list: the items follow the stations.
  const int stations = store_.TitenSu;
  auto read = ReadAndParse<IsobarFileData>(
      ui_, {"等圧線データ読みこみ", "*.cnt", kReadDialogColour, false, 0}, "データ読みこみ中！",
      "等圧線データ読みこみのエラー", [stations](std::string_view bytes) { return ParseIsobarFile(bytes, stations); });
  if (!read) return;
  ApplyIsobarFile(store_, read->parsed);
  // The file's grid is the field until the entries change.
  model_.FieldMadeNow();
  DrawIsobarsAtInterval(store_, canvas());
}

void Tenku10::DeleteIsobars() { DeleteFilesLoop("等圧線データ削除", "*.cnt"); }

}  // namespace soraz
