// The file menu: observation files (.DAT) and isobar files (.CNT).
//
// A read parses the whole file before anything changes; a save goes to a
// temporary file that replaces the target only when complete.
#include <cstdio>

#include "app/TENKU10.h"
#include "app/entry_commands.h"
#include "app/file_steps.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "store/file_io.h"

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
  if (commands::SaveObservations(Scope())) FileEvening();
}

void Tenku10::LoadObservations() {
  // The file replaces the bulletin at hand: that one is kept first.
  FileEvening();
  if (!commands::LoadObservations(Scope())) return;
  filed_as_.clear();
  began_.reset();
  // The next ship and item go after the last, as after typing them.
  kaiyou_->ClearSelection();
  gyogyou_->ClearSelection();
}

void Tenku10::DeleteObservations() { DeleteFilesLoop("観測データ削除", "*.dat"); }

void Tenku10::SaveIsobars() { commands::SaveIsobars(Scope()); }

void Tenku10::LoadIsobars() { commands::LoadIsobars(Scope()); }

void Tenku10::DeleteIsobars() { DeleteFilesLoop("等圧線データ削除", "*.cnt"); }

}  // namespace soraz
