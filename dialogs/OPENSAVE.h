// frmOpenSave: the program's own modal file dialog. The caller sets title,
// pattern, colour and the image options; the dialog lets the user walk the
// drives and directories, checks the typed name and leaves FileMei,
// DialogMode and ImageKind behind. It never opens, writes or deletes a file.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/ui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace soraz {

class frmOpenSave : public QDialog {
  Q_OBJECT
 public:
  // Built from the design values, then prepared as `request` asks. The
  // dialog's own warnings go to `messages`; without one they are shown as
  // message boxes over the dialog.
  explicit frmOpenSave(const FileRequest& request, QWidget* parent = nullptr, Ui* messages = nullptr);

  // What the dialog leaves behind; complete once it has closed.
  const FileChoice& choice() const { return choice_; }
  // The directory the lists show (always the process's current directory
  // after a change made in the dialog).
  const QString& path() const { return path_; }
  const QString& pattern() const { return pattern_; }
  // The drive list's entries.
  const QStringList& drives() const { return drives_; }

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void OnButton(int index);
  void OnOk();
  void OnOption(int index);
  void OnDrive(int index);
  void SetPattern(const QString& pattern);
  bool GoTo(const QString& dir);
  void ShowDirectory(const QString& dir);
  void FillFileList();
  void FillDirList();
  void OpenDirItem(int row);
  void Accept(const QString& file);
  void Warn(const QString& text);
  QString Resolve(const QString& typed) const;
  QString SelectedFile() const;

  Ui* messages_;
  int16_t request_mode_;
  FileChoice choice_;
  QString path_;
  QString pattern_;
  // The options are the map's file formats, not the picture kinds.
  bool export_options_ = false;
  QStringList drives_;

  QLabel* lblOpenSave[4] = {};
  QLineEdit* txtOpenSave = nullptr;
  QListWidget* filOpenSave = nullptr;
  QListWidget* dirOpenSave = nullptr;
  QComboBox* drvOpenSave = nullptr;
  QPushButton* cmdOpenSave[2] = {};
  QRadioButton* Option[3] = {};
};

// Prepares the dialog as the caller asks, shows it modally and returns what
// it leaves behind (FileMei, DialogMode, ImageKind).
FileChoice RunOpenSaveDialog(const FileRequest& request, QWidget* parent);

// `dir` + "/" + `name`, without a second "/" at the root.
QString JoinPath(const QString& dir, const QString& name);

// The drive list: "/" first, then the mount points named in `mounts` (the
// text of /proc/mounts) that hold files a user keeps: pseudo file systems
// and the mounts under /proc, /sys and /dev are left out, and so is every
// mount point that is not an existing directory.
QStringList DriveList(const QString& mounts);

// The drive `path` lies on: the longest entry of `drives` containing it.
QString DriveOf(const QStringList& drives, const QString& path);

}  // namespace soraz
