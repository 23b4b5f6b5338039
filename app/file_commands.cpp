// The file menu: observation files (.DAT) and isobar files (.CNT).
//
// A read parses the whole file before anything changes; a save goes to a
// temporary file that replaces the target only when complete.
#include <cstdio>

#include "app/TENKU10.h"
#include "engine/map_commands.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

void Tenku10::ReportUnreadable(const std::string& path, const std::string& problem, const std::string& title) {
  ui_.Message(JoinLines({Quoted(path) + "を読みこめませんでした。", problem}), title, MessageIcon::Warning);
}

bool Tenku10::SaveChosenFile(const std::string& path, const std::string& bytes, const std::string& title) {
  if (auto e = SaveAtomically(path, bytes)) {
    ui_.Message(JoinLines({Quoted(path) + "に保存できませんでした。", e->message}), title, MessageIcon::Warning);
    return false;
  }
  return true;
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
  FileChoice choice = ui_.ChooseFile({"観測データ保存", "*.dat", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::optional<std::string> path = FixExtension(choice.FileMei, ".DAT");
  if (!path) return;
  std::string bytes;
  {
    WaitScope wait(ui_, "データ保存中");
    model_.NormaliseNegatives();
    bytes = WriteObservationFile(store_);
  }
  if (SaveChosenFile(*path, bytes, "観測データ保存のエラー")) model_.MarkSaved();
}

void Tenku10::LoadObservations() {
  // A file read replaces the entries, as closing would lose them.
  if (!NothingUnsavedIsReplaced()) return;
  FileChoice choice = ui_.ChooseFile({"観測データ読みこみ", "*.dat", kReadDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::string problem;
  {
    WaitScope wait(ui_, "データ読みこみ中！");
    auto bytes = ReadWholeFile(choice.FileMei);
    auto parsed = std::holds_alternative<std::string>(bytes)
                      ? ParseObservationFile(std::get<std::string>(bytes))
                      : std::variant<ObservationFileData, FileError>(std::get<FileError>(bytes));
    if (auto* e = std::get_if<FileError>(&parsed)) {
      problem = e->message;
    } else {
      // Only a file read completely replaces the entries.
      model_.ReadFile(std::get<ObservationFileData>(parsed));
      kaiyou_->ClearSelection();
      gyogyou_->ClearSelection();
    }
  }
  if (!problem.empty()) ReportUnreadable(choice.FileMei, problem, "観測データ読みこみのエラー");
}

void Tenku10::DeleteObservations() { DeleteFilesLoop("観測データ削除", "*.dat"); }

void Tenku10::SaveIsobars() {
  FileChoice choice = ui_.ChooseFile({"等圧線データ保存", "*.cnt", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::optional<std::string> path = FixExtension(choice.FileMei, ".CNT");
  if (!path) return;
  std::string bytes;
  {
    WaitScope wait(ui_, "データ保存中!");
    bytes = WriteIsobarFile(store_);
  }
  SaveChosenFile(*path, bytes, "等圧線データ保存のエラー");
}

void Tenku10::LoadIsobars() {
  FileChoice choice = ui_.ChooseFile({"等圧線データ読みこみ", "*.cnt", kReadDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::string problem;
  {
    WaitScope wait(ui_, "データ読みこみ中！");
    auto bytes = ReadWholeFile(choice.FileMei);
    // The ship reports drop out of the point list: the items follow the stations.
    auto parsed = std::holds_alternative<std::string>(bytes)
                      ? ParseIsobarFile(std::get<std::string>(bytes), store_.TitenSu)
                      : std::variant<IsobarFileData, FileError>(std::get<FileError>(bytes));
    if (auto* e = std::get_if<FileError>(&parsed)) {
      problem = e->message;
    } else {
      ApplyIsobarFile(store_, std::get<IsobarFileData>(parsed));
      // The file's grid is the field until the entries change.
      model_.FieldMadeNow();
      DrawIsobarsAtInterval(store_, canvas());
    }
  }
  if (!problem.empty()) ReportUnreadable(choice.FileMei, problem, "等圧線データ読みこみのエラー");
}

void Tenku10::DeleteIsobars() { DeleteFilesLoop("等圧線データ削除", "*.cnt"); }

}  // namespace soraz
