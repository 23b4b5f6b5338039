/*
 * Answers dialogs from queues that the test fills beforehand. A dialog call first appends what it
 * was asked to `asked`, then takes the front of its own queue, or gives the refusing answer when
 * that is empty. The question is therefore on record even when no answer was scripted. The
 * please-wait calls leave `asked` alone and keep their own captions, colours and depth.
 */
#include "support/scripted_ui.h"

#include <QPrinter>

namespace soraz {

void ScriptedUi::Message(const std::string& text, const std::string& title, MessageIcon icon) {
  asked.push_back({Asked::Kind::Message, text, title, icon, {}, {}});
}

bool ScriptedUi::Question(const std::string& text, const std::string& title, MessageIcon icon) {
  asked.push_back({Asked::Kind::Question, text, title, icon, {}, {}});
  if (answers.empty()) return false;
  bool a = answers.front();
  answers.pop_front();
  return a;
}

SaveAnswer ScriptedUi::AskToSave(const std::string& text, const std::string& title) {
  asked.push_back({Asked::Kind::SaveQuestion, text, title, MessageIcon::Warning, {}, {}});
  if (save_answers.empty()) return SaveAnswer::Cancel;
  SaveAnswer a = save_answers.front();
  save_answers.pop_front();
  return a;
}

std::string ScriptedUi::Input(const std::string& prompt, const std::string& title, const std::string& default_text) {
  asked.push_back({Asked::Kind::Input, prompt, title, MessageIcon::None, {}, default_text});
  if (inputs.empty()) return std::string();
  std::string a = inputs.front();
  inputs.pop_front();
  return a;
}

FileChoice ScriptedUi::ChooseFile(const FileRequest& request) {
  asked.push_back({Asked::Kind::File, {}, request.title, MessageIcon::None, request, {}});
  if (files.empty()) return Cancel();
  FileChoice c = files.front();
  files.pop_front();
  // An accepted file takes the mode of the request, replacing the one given to Chosen. A cancelled
  // choice keeps its mode, because Cancel marks itself there with -1.
  if (!c.Cancelled()) c.DialogMode = request.DialogMode;
  return c;
}

bool ScriptedUi::ChoosePrinter(QPrinter& printer) {
  asked.push_back({Asked::Kind::Print, {}, {}, MessageIcon::None, {}, {}});
  if (printers.empty()) return false;
  const PrintAnswer a = printers.front();
  printers.pop_front();
  // Printing goes to the scripted PDF file, so no real printer is needed. When the dialog is
  // cancelled, the printer is left untouched.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(a.pdf_file));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(a.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  return true;
}

std::string ScriptedUi::ChooseFolder(const std::string& title, const std::string& start) {
  asked.push_back({Asked::Kind::Folder, {}, title, MessageIcon::None, {}, start});
  if (folders.empty()) return std::string();
  std::string f = folders.front();
  folders.pop_front();
  return f;
}

void ScriptedUi::BeginWait(const std::string& caption) {
  // Waits may nest: two BeginWait and two EndWait calls leave the depth at 0 and the maximum at 2.
  // A depth other than 0 afterwards shows unbalanced calls.
  ++wait_depth;
  if (wait_depth > wait_max_depth) wait_max_depth = wait_depth;
  wait_captions.push_back(caption);
}

void ScriptedUi::SetWaitCaption(const std::string& caption) { wait_captions.push_back(caption); }

void ScriptedUi::SetWaitColour(Colour colour) { wait_colours.push_back(colour); }

void ScriptedUi::EndWait() { --wait_depth; }

FileChoice ScriptedUi::Chosen(const std::string& path, int16_t mode) {
  FileChoice c;
  c.DialogMode = mode;
  c.FileMei = path;
  return c;
}

FileChoice ScriptedUi::Cancel() {
  FileChoice c;
  c.DialogMode = -1;
  return c;
}

// Returns copies in the order asked, so later questions do not change the result.
std::vector<Asked> ScriptedUi::Of(Asked::Kind kind) const {
  std::vector<Asked> out;
  for (const auto& a : asked)
    if (a.kind == kind) out.push_back(a);
  return out;
}

}  // namespace soraz
