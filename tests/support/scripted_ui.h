// A Ui that answers from a script and keeps everything it was asked, so
// commands can run without a person at the screen.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace soraz {

struct Asked {
  enum class Kind { Message, Question, SaveQuestion, Input, File, Wait, Folder, Print };
  Kind kind;
  std::string text;   // message, question or prompt; wait caption
  std::string title;  // title; file dialog title
  MessageIcon icon = MessageIcon::None;
  FileRequest request;  // for File
  std::string default_text;
};

class ScriptedUi : public Ui {
 public:
  // Answers, used in order; a question with none left is answered No, an
  // input box gets empty text and the file dialog is cancelled.
  std::deque<bool> answers;
  // Save questions with none left are cancelled.
  std::deque<SaveAnswer> save_answers;
  std::deque<std::string> inputs;
  std::deque<FileChoice> files;
  // Answers of the print dialog: a PDF file to print into, on A4 in the
  // given orientation; with none left the dialog is cancelled.
  struct PrintAnswer {
    std::string pdf_file;
    bool landscape = true;
  };
  std::deque<PrintAnswer> printers;
  // Folders picked, in order; none left is Cancel.
  std::deque<std::string> folders;

  std::vector<Asked> asked;
  // Every caption the please-wait window showed, in order.
  std::vector<std::string> wait_captions;
  // Every back colour the please-wait window was given, in order.
  std::vector<Colour> wait_colours;
  int wait_depth = 0;
  int wait_max_depth = 0;

  void Message(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool Question(const std::string& text, const std::string& title, MessageIcon icon) override;
  SaveAnswer AskToSave(const std::string& text, const std::string& title) override;
  std::string Input(const std::string& prompt, const std::string& title, const std::string& default_text) override;
  FileChoice ChooseFile(const FileRequest& request) override;
  bool ChoosePrinter(QPrinter& printer) override;
  std::string ChooseFolder(const std::string& title, const std::string& start) override;
  void BeginWait(const std::string& caption) override;
  void SetWaitCaption(const std::string& caption) override;
  void SetWaitColour(Colour colour) override;
  void EndWait() override;

  // Convenience for tests: a file accepted in the dialog.
  static FileChoice Chosen(const std::string& path, int16_t mode = 0);
  static FileChoice Cancel();

  std::vector<Asked> Messages() const { return Of(Asked::Kind::Message); }
  std::vector<Asked> Of(Asked::Kind kind) const;
};

}  // namespace soraz
