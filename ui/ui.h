// Everything a command asks of the person at the screen goes through Ui:
// message boxes, Yes/No questions, the one-line input box, the file dialog
// and the please-wait window. The program shows the real boxes (QtUi); the
// tests answer from a script (ScriptedUi) and check what was asked.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/observation_store.h"
#include "ui/dialog_colours.h"
#include "ui/message_text.h"

class QPrinter;

namespace soraz {

enum class MessageIcon { None, Warning };

// The answers to the question asked before unsaved observations are left.
enum class SaveAnswer { Save, DontSave, Cancel };

// What a caller sets on the file dialog before showing it.
struct FileRequest {
  std::string title;
  std::string pattern;                       // "*.dat", "*.cnt", "*.bmp"
  Colour back_colour = kDeleteDialogColour;  // the dialog's design colour
  bool image_options = false;                // show Option1..Option3, Option1 selected
  int16_t DialogMode = 0;                    // 0, or 1 for the repeating delete loops
  // Show Option1..Option3 as the map's file formats (PNG, SVG, PDF) instead,
  // Option1 selected.
  bool export_options = false;
};

// What the dialog leaves behind when it closes.
struct FileChoice {
  int16_t DialogMode = -1;  // -1 after Cancel, else unchanged
  std::string FileMei;      // the chosen path
  // States of the three image options (bitmap, beta planes, weather sensor).
  std::array<bool, 3> ImageKind{true, false, false};
  bool Cancelled() const { return DialogMode == -1; }
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Message box with an OK button.
  virtual void Message(const std::string& text, const std::string& title, MessageIcon icon = MessageIcon::None) = 0;
  // Yes/No question; true for Yes.
  virtual bool Question(const std::string& text, const std::string& title, MessageIcon icon = MessageIcon::None) = 0;
  // Save / don't save / cancel; Cancel also when the box is closed.
  virtual SaveAnswer AskToSave(const std::string& text, const std::string& title) = 0;
  // One-line input box; empty text for Cancel, as the input box has always
  // answered.
  virtual std::string Input(const std::string& prompt, const std::string& title, const std::string& default_text) = 0;
  // The program's own modal file dialog.
  virtual FileChoice ChooseFile(const FileRequest& request) = 0;
  // The system's print dialog on `printer` (printer or PDF file, paper,
  // orientation); false when it was cancelled.
  virtual bool ChoosePrinter(QPrinter& printer) = 0;
  // A folder the user picks, starting at `start`; empty for Cancel.
  virtual std::string ChooseFolder(const std::string& title, const std::string& start) = 0;

  // The please-wait window: shown with a caption naming the task, the caption
  // changed while it runs, closed at the end. Calls nest; the outermost End
  // closes it.
  virtual void BeginWait(const std::string& caption) = 0;
  virtual void SetWaitCaption(const std::string& caption) = 0;
  // The back colour of the please-wait window while it is shown (the raw
  // image conversions show it red or orange instead of blue).
  virtual void SetWaitColour(Colour colour) = 0;
  virtual void EndWait() = 0;
};

// Shows the please-wait window for the life of the scope.
class WaitScope {
 public:
  WaitScope(Ui& ui, const std::string& caption) : ui_(ui) { ui_.BeginWait(caption); }
  ~WaitScope() { ui_.EndWait(); }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

 private:
  Ui& ui_;
};

// Asks once more before files are deleted, naming every one; true for Yes.
inline bool ConfirmDeletion(Ui& ui, const std::vector<std::string>& paths, const std::string& title) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : "\r\n") + Quoted(path);
  return ui.Question(text + "を削除しますか？", title, MessageIcon::Warning);
}

}  // namespace soraz
