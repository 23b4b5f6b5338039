// A window that shows a report of lines (what a read left unused, how a
// transcription compares) beside the main window, and can save it as a
// Shift-JIS text file through the program's file dialog. Esc and Return
// close it.
#pragma once

#include <QWidget>
#include <string>

#include "ui/ui.h"

class QKeyEvent;
class QPlainTextEdit;
class QPushButton;

namespace soraz {

struct ReportDesign {
  const char* name;        // objectName of the window
  const char* caption;     // window title
  const char* save_title;  // title of the file dialog; none: no "保存" button
};

class ReportWindow : public QWidget {
  Q_OBJECT
 public:
  ReportWindow(const ReportDesign& design, Ui& ui, QWidget* owner);

  // Replaces the report (UTF-8, lines ended by "\n") and shows the window.
  void ShowReport(const std::string& text);
  const std::string& Report() const { return text_; }

  // "保存": the report to a file the user picks; a failed save leaves the
  // file that was there as it was. False when nothing was saved.
  bool Save();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ReportDesign design_;
  Ui& ui_;
  std::string text_;
  QPlainTextEdit* Naiyou = nullptr;
};

}  // namespace soraz
