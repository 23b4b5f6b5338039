/*
 * Takes a save from the file dialog to the disk and turns failures into warnings.
 * SaveThroughDialog settles the path before it makes the bytes, so a cancelled dialog costs no
 * work, and passes both to SaveChosenFile.
 */
#include "app/file_steps.h"

#include "store/entry_desk.h"

namespace soraz {

void ReportUnreadable(Ui& ui, const std::string& path, const std::string& problem, const std::string& title) {
  ui.Message(NotReadMessage(path, problem), title, MessageIcon::Warning);
}

bool SaveChosenFile(Ui& ui, const std::string& path, const std::string& bytes, const std::string& error_title) {
  if (auto e = SaveAtomically(path, bytes)) {
    ui.Message(JoinLines({Quoted(path) + "に保存できませんでした。", e->message}), error_title, MessageIcon::Warning);
    return false;
  }
  return true;
}

bool SaveThroughDialog(Ui& ui, const FileRequest& request, std::string_view extension, const std::string& wait,
                       const std::string& error_title, const std::function<std::string()>& make_bytes) {
  FileChoice choice = ui.ChooseFile(request);
  if (choice.Cancelled()) return false;
  std::optional<std::string> path = FixExtension(choice.FileMei, extension);
  if (!path) return false;
  // Kept outside the block, which ends the wait before SaveChosenFile can show its message.
  std::string bytes;
  {
    WaitScope waiting(ui, wait);
    bytes = make_bytes();
  }
  return SaveChosenFile(ui, *path, bytes, error_title);
}

}  // namespace soraz
