/*
 * Lets the user pick an existing file or name a new one in a modal dialog, and hands the answer
 * back as a FileChoice. The shown directory and the pattern are the state behind the lists: a
 * change of directory goes through GoTo, which moves the whole process there before ShowDirectory
 * fills the lists again. OK, Enter and double clicks lead either to another directory or pattern
 * or to Accept, and every ending passes through done(), which completes the choice. The drives
 * must be known before the first directory is shown, because each directory is matched to its
 * drive.
 */
#include "dialogs/OPENSAVE.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include "paint/image_canvas.h"
#include "ui/twips.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

// Data kept with each row of the directory list: the full path that OpenDirItem goes to, and the
// depth by which DirItemDelegate indents the row.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;

// Titles under which a name that does not exist yet is a valid answer.
constexpr std::array<const char*, 5> kSaveTitles = {"観測データ保存", "等圧線データ保存", "画像の保存",
                                                    "天気図を画像で保存", "照合の結果の保存"};

struct OptionDesign {
  const char* caption;  // when the caller shows the options
  const char* pattern;
};
// The position in the table is the index of the radio button, and OnOption looks the pattern up by
// it. A change of order here must be made in both tables and in whatever reads ImageKind.
constexpr std::array<OptionDesign, 3> kOptions = {{
    {"bmpﾌｧｲﾙ", "*.bmp"},
    {"べたﾌｧｲﾙ", "*.b1"},
    {"ｳｪｻﾞｰｾﾝｻ", "forg.00?"},
}};
// The map's file formats, in the same places.
constexpr std::array<OptionDesign, 3> kExportOptions = {{
    {"PNG", "*.png"},
    {"SVG", "*.svg"},
    {"PDF", "*.pdf"},
}};

const std::array<OptionDesign, 3>& OptionsOf(bool export_options) { return export_options ? kExportOptions : kOptions; }

// File systems that hold no files of the user's.
const QStringList kPseudoFileSystems = {
    "proc", "sysfs",    "devtmpfs",  "devpts",      "securityfs", "cgroup",          "cgroup2",    "pstore",
    "bpf",  "debugfs",  "tracefs",   "configfs",    "fusectl",    "mqueue",          "hugetlbfs",  "autofs",
    "nsfs", "efivarfs", "selinuxfs", "binfmt_misc", "rpc_pipefs", "fuse.gvfsd-fuse", "fuse.portal"};
const QStringList kSystemTrees = {"/proc", "/sys", "/dev"};

constexpr const char* kPathNotFound = "パスが見つかりません。";

// The message for a failed look-up or change of directory.
QString ErrorText(int error) {
  // ENOTDIR means that a part of the path is a file, so for the user the path does not exist
  // either. Cases without a text of their own get the system's, which comes in the locale's
  // encoding.
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return QString::fromUtf8(kPathNotFound);
    case EACCES:
    case EPERM:
      return QStringLiteral("パス/ファイル アクセス エラーです。");
    case ENAMETOOLONG:
      return QStringLiteral("ファイル名が長すぎます。");
    case EIO:
      return QStringLiteral("デバイス I/O エラーです。");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return QStringLiteral("デバイスが準備されていません。");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

// The slash after `dir` keeps "/media/usb2" from counting as part of "/media/usb". The root needs
// its own case, since "/" with a slash added would be "//" and match no clean path.
bool IsUnder(const QString& path, const QString& dir) {
  return dir == "/" || path == dir || path.startsWith(dir + '/');
}

// /proc/mounts writes blanks, tabs and backslashes in octal ("\040").
QString DecodeMountField(const QString& field) {
  // Decoding works on bytes and turns them into text only at the end, so a character of several
  // bytes stays whole even if some of them were escaped.
  QByteArray in = field.toUtf8();
  QByteArray out;
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 3 < in.size()) {
      bool ok = false;
      // Three octal digits make one byte: "040" is 4 × 8 = 32, a blank. A backslash without three
      // such digits behind it is copied as it stands.
      int code = in.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += static_cast<char>(code);
        // With the loop's own step this passes the four characters of the escape.
        i += 3;
        continue;
      }
    }
    out += in[i];
  }
  return QString::fromUtf8(out);
}

// Where each drive was left during this run: choosing a drive returns to
// it, as every drive once kept its own current directory.
std::map<QString, QString>& DriveDirectories() {
  // Lives as long as the process, so one dialog finds the directories an earlier one left.
  static std::map<QString, QString> dirs;
  return dirs;
}

// Directory entries indented by their depth in the tree.
class DirItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    // A row at depth 3 starts 24 pixels further right.
    shifted.rect.setLeft(option.rect.left() + kIndent * index.data(kDepthRole).toInt());
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The hint grows by the same indent, or deep rows would be wider than the list reckons with.
    size.rwidth() += kIndent * index.data(kDepthRole).toInt();
    return size;
  }

 private:
  static constexpr int kIndent = 8;
};

void MakeWhite(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, Qt::white);
  w->setPalette(pal);
}

}  // namespace

// The root already ends in a slash: "/" and "srv" give "/srv", not "//srv", which the comparisons
// in IsUnder would not recognise.
QString JoinPath(const QString& dir, const QString& name) { return dir.endsWith('/') ? dir + name : dir + '/' + name; }

// Takes text in the form of /proc/mounts, with device, mount point and type as the first three
// fields of a line. The root is in the result whatever the text holds, so the list is never empty.
QStringList DriveList(const QString& mounts) {
  QStringList drives = {"/"};
  for (const QString& line : mounts.split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (fields.size() < 3) continue;
    // Decoded only after the split: a blank inside a mount point is still "\040" while the fields
    // are separated.
    const QString point = QDir::cleanPath(DecodeMountField(fields[1]));
    const QString& type = fields[2];
    if (!point.startsWith('/') || drives.contains(point) || kPseudoFileSystems.contains(type)) continue;
    bool system = false;
    for (const QString& tree : kSystemTrees) system = system || IsUnder(point, tree);
    // /run holds the system's own small tmpfs mounts beside the media the
    // desktop mounts for the user.
    if (system || (type == "tmpfs" && IsUnder(point, "/run"))) continue;
    // A single file can be a mount point too, and one cannot be listed. The file system is asked
    // last, only about the lines that passed the tests on the text.
    if (!QFileInfo(point).isDir()) continue;
    drives << point;
  }
  // Sorting starts at the second entry, so the root stays at the top.
  std::sort(drives.begin() + 1, drives.end());
  return drives;
}

// The longest mount point above the path wins: with "/" and "/media/usb", the path
// "/media/usb/maps" belongs to "/media/usb". If no other fits, the answer is "/".
QString DriveOf(const QStringList& drives, const QString& path) {
  QString best = "/";
  for (const QString& d : drives)
    if (d.size() > best.size() && IsUnder(path, d)) best = d;
  return best;
}

frmOpenSave::frmOpenSave(const FileRequest& request, QWidget* parent, Ui* messages)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      messages_(messages),
      request_mode_(request.DialogMode) {
  setObjectName(QStringLiteral("frmOpenSave"));
  setModal(true);
  // Closing the dialog is a cancel; it must never end the program, not even
  // when no other window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(Px(5760), Px(3150));
  setAutoFillBackground(true);
  // Everything below writes into the controls, so they are built first.
  BuildControls();

  QFile mounts(QStringLiteral("/proc/mounts"));
  // Without a readable mount table the root is the only drive. This comes before ShowDirectory,
  // which looks its drive up in this list.
  drives_ = mounts.open(QIODevice::ReadOnly) ? DriveList(QString::fromUtf8(mounts.readAll())) : QStringList{"/"};
  drvOpenSave->addItems(drives_);

  setWindowTitle(QString::fromStdString(request.title));
  txtOpenSave->clear();
  QString start = QDir::currentPath();
  // A current directory removed meanwhile by another program leaves nothing
  // to list; home is the one place sure to be there.
  if (!QFileInfo(start).isDir() && ::chdir(QFile::encodeName(QDir::homePath()).constData()) == 0)
    start = QDir::homePath();
  // The directory comes before the pattern: SetPattern fills the file list again, from the path
  // set here, and leaves the pattern in the text field.
  ShowDirectory(start);
  SetPattern(QString::fromStdString(request.pattern));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(request.back_colour));
  setPalette(pal);
  // Set before a button can be switched, because OnOption chooses its table of patterns by this
  // flag.
  export_options_ = request.export_options;
  const bool shown = request.image_options || request.export_options;
  for (int i = 0; i < 3; ++i) {
    if (shown) Option[i]->setText(QString::fromUtf8(OptionsOf(export_options_)[i].caption));
    Option[i]->setVisible(shown);
  }
  // Checked before the signals are connected, or OnOption would run here and replace the caller's
  // pattern. The button is checked even when the options are hidden, so the choice then names the
  // first kind.
  Option[0]->setChecked(true);
  for (int i = 0; i < 3; ++i)
    connect(Option[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // The button that goes off sends the signal as well; only the one that goes on sets a
      // pattern.
      if (on) OnOption(i);
    });

  if (QScreen* screen = this->screen()) {
    QRect area = screen->geometry();
    move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
  }
  txtOpenSave->setFocus();
}

void frmOpenSave::BuildControls() {
  auto label = [this](int index, const char* text, int l, int t, int w, int h) {
    auto* lbl = new QLabel(QString::fromUtf8(text), this);
    lbl->setObjectName(QStringLiteral("lblOpenSave(%1)").arg(index));
    Place(lbl, l, t, w, h);
    lblOpenSave[index] = lbl;
  };
  // The number in brackets is the index in lblOpenSave. Labels 0, 1 and 3 carry an access key and
  // get a buddy below; label 2 shows the current path and has neither.
  label(0, "ﾌｧｲﾙ名(&N):", 120, 120, 1455, 315);
  txtOpenSave = new QLineEdit(QStringLiteral("*.*"), this);
  txtOpenSave->setObjectName(QStringLiteral("txtOpenSave"));
  Place(txtOpenSave, 120, 420, 2055, 405);
  MakeWhite(txtOpenSave);
  filOpenSave = new QListWidget(this);
  filOpenSave->setObjectName(QStringLiteral("filOpenSave"));
  Place(filOpenSave, 120, 840, 2055, 2190);
  MakeWhite(filOpenSave);
  label(1, "ﾃﾞｨﾚｸﾄﾘ(&D)", 2400, 120, 1455, 315);
  label(2, "", 2280, 420, 3375, 315);
  // Without this a directory name that looks like markup would be shown as rich text.
  lblOpenSave[2]->setTextFormat(Qt::PlainText);
  dirOpenSave = new QListWidget(this);
  dirOpenSave->setObjectName(QStringLiteral("dirOpenSave"));
  dirOpenSave->setItemDelegate(new DirItemDelegate(dirOpenSave));
  Place(dirOpenSave, 2280, 780, 2055, 1530);
  label(3, "ﾄﾞﾗｲﾌﾞ(&V):", 2400, 2340, 1455, 315);
  drvOpenSave = new QComboBox(this);
  drvOpenSave->setObjectName(QStringLiteral("drvOpenSave"));
  Place(drvOpenSave, 2280, 2640, 3375, 390);
  const char* captions[2] = {"OK", "ｷｬﾝｾﾙ"};
  for (int i = 0; i < 2; ++i) {
    cmdOpenSave[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    cmdOpenSave[i]->setObjectName(QStringLiteral("cmdOpenSave(%1)").arg(i));
    Place(cmdOpenSave[i], 4560, 1440 + 600 * i, 1095, 435);
    connect(cmdOpenSave[i], &QPushButton::clicked, this, [this, i] { OnButton(i); });
  }
  cmdOpenSave[0]->setDefault(true);
  for (int i = 0; i < 3; ++i) {
    Option[i] = new QRadioButton(QStringLiteral("Option%1").arg(i + 1), this);
    Option[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    Place(Option[i], 4440, 360 * i, 1335, 375);
    Option[i]->raise();  // over the path label, which they overlap
  }

  // Each label's key leads to the list it names.
  lblOpenSave[0]->setBuddy(txtOpenSave);
  lblOpenSave[1]->setBuddy(dirOpenSave);
  lblOpenSave[3]->setBuddy(drvOpenSave);
  QWidget* order[] = {txtOpenSave,    filOpenSave, dirOpenSave, drvOpenSave, cmdOpenSave[0],
                      cmdOpenSave[1], Option[0],   Option[1],   Option[2]};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(filOpenSave, &QListWidget::itemSelectionChanged, this, [this] {
    // Filling the list again also empties the selection. The text stays then, so a pattern or a
    // typed name is not wiped.
    if (QString name = SelectedFile(); !name.isEmpty()) txtOpenSave->setText(name);
  });
  // A click on the file already selected changes no selection, yet it must bring the name back
  // after the user has edited the text.
  connect(filOpenSave, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { txtOpenSave->setText(item->text()); });
  connect(filOpenSave, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Accept(JoinPath(path_, item->text())); });
  connect(dirOpenSave, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { OpenDirItem(dirOpenSave->row(item)); });
  dirOpenSave->installEventFilter(this);
  filOpenSave->installEventFilter(this);
  // Sent only when the user chooses an entry, so setting the index from ShowDirectory does not
  // lead back into OnDrive.
  connect(drvOpenSave, &QComboBox::activated, this, &frmOpenSave::OnDrive);
}

bool frmOpenSave::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the directory list opens the marked directory instead of
  // pressing the default button.
  if (watched == dirOpenSave && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // With no current row this passes -1, for which OpenDirItem does nothing; the key is used up
      // all the same.
      OpenDirItem(dirOpenSave->currentRow());
      return true;
    }
  }
  // Tab into the file list marks its first file current without selecting
  // it, so the first Down would select the second: it selects the first.
  if (watched == filOpenSave && event->type() == QEvent::KeyPress && filOpenSave->selectedItems().isEmpty() &&
      filOpenSave->count() > 0) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      // Selecting the row also puts its name into the text field, through the selection signal.
      filOpenSave->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmOpenSave::OnButton(int index) {
  if (index == 0)
    OnOk();
  else
    reject();
}

// The text is tried as empty, as a directory, as a pattern, as an existing file and last as a new
// name. Only the last two can end the dialog. The directory comes before the pattern, so one with
// "*" in its name can still be entered.
void frmOpenSave::OnOk() {
  const QString text = txtOpenSave->text();
  if (text.isEmpty()) {
    // The first OK only fetches the marked name; the next one takes it.
    txtOpenSave->setText(SelectedFile());
    return;
  }

  const QString target = Resolve(text);
  const QFileInfo info(target);
  if (info.isDir()) {
    GoTo(target);
    return;
  }
  if (text.contains('*') || text.contains('?')) {
    const int slash = text.lastIndexOf('/');
    const QString dir = slash < 0 ? path_ : Resolve(text.left(slash + 1));
    if (!QFileInfo(dir).isDir())
      Warn(QString::fromUtf8(kPathNotFound));
    else if (GoTo(dir))
      SetPattern(text.mid(slash + 1));
    return;
  }
  if (info.isFile()) {
    // The process moves to the file's directory before the file is taken. If it cannot, GoTo has
    // warned and the dialog stays open.
    if (GoTo(info.absolutePath())) Accept(JoinPath(path_, info.fileName()));
    return;
  }

  struct stat st;
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) return;  // there, but not a file to take
  // These two errors mean that nothing has this name, which may be right for saving. After another
  // one, such as a refused access, it is unknown whether the file exists, so the name is not
  // taken.
  if (errno != ENOENT && errno != ENOTDIR) {
    Warn(ErrorText(errno));
    return;
  }
  // The window title alone decides whether a new name is allowed. A caller that saves must pass
  // one of kSaveTitles letter for letter, and a title changed there must be changed here too.
  const QByteArray title = windowTitle().toUtf8();
  bool saving = false;
  for (const char* t : kSaveTitles) saving = saving || title == t;
  if (!saving) {
    Warn(QStringLiteral("ファイルが存在しません。"));
    return;
  }
  // A new name is taken only where it can be written: in a directory that
  // exists, so the save that follows does not fail on a missing path.
  if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
    Warn(QString::fromUtf8(kPathNotFound));
    return;
  }
  // Unlike an existing file, a new one is taken without a change of directory, even when it lies
  // in another one.
  Accept(target);
}

void frmOpenSave::OnOption(int index) {
  txtOpenSave->clear();
  // This also writes the pattern into the text field just cleared. The directory shown afterwards
  // is the process's current one.
  SetPattern(QString::fromUtf8(OptionsOf(export_options_)[index].pattern));
  ShowDirectory(QDir::currentPath());
}

void frmOpenSave::OnDrive(int index) {
  const QString drive = drives_.value(index, "/");
  auto it = DriveDirectories().find(drive);
  // A remembered directory may have been removed since; the drive's mount point is used then, as
  // for a drive not visited yet.
  const QString dir = it != DriveDirectories().end() && QFileInfo(it->second).isDir() ? it->second : drive;
  // The box already shows the new drive, so after a failure it is set back to the one of the
  // directory still shown.
  if (!GoTo(dir)) drvOpenSave->setCurrentIndex(drives_.indexOf(DriveOf(drives_, path_)));
}

void frmOpenSave::SetPattern(const QString& pattern) {
  // Must be stored before the list is filled, since FillFileList reads it from here.
  pattern_ = pattern;
  txtOpenSave->setText(pattern);
  FillFileList();
}

// Changes the current directory of the whole process, so relative paths used elsewhere follow it,
// and the next dialog opens there. The change is tried first: if it fails, path_ and the lists
// stay as they were.
bool frmOpenSave::GoTo(const QString& dir) {
  if (::chdir(QFile::encodeName(dir).constData()) != 0) {
    Warn(ErrorText(errno));
    return false;
  }
  ShowDirectory(dir);
  return true;
}

void frmOpenSave::ShowDirectory(const QString& dir) {
  // Set before the rest, because both lists are filled from it. The process's own directory is not
  // changed here.
  path_ = QDir::cleanPath(dir);
  const QString drive = DriveOf(drives_, path_);
  DriveDirectories()[drive] = path_;
  lblOpenSave[2]->setText(path_);
  {
    QSignalBlocker block(drvOpenSave);
    drvOpenSave->setCurrentIndex(drives_.indexOf(drive));
  }
  FillDirList();
  FillFileList();
}

void frmOpenSave::FillFileList() {
  filOpenSave->clear();
  // No CaseSensitive flag: "*.dat" finds "WINTER.DAT" as well.
  QDir dir(path_);
  // A pattern may hold several filters: "*.bmp;*.b1" lists the files that fit either. An empty
  // pattern gives no filter, and then every file is listed.
  dir.setNameFilters(pattern_.split(';', Qt::SkipEmptyParts));
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  filOpenSave->addItems(dir.entryList());
}

void frmOpenSave::FillDirList() {
  dirOpenSave->clear();
  const QStyle* st = style();
  auto add = [this](const QString& text, const QString& path, int depth, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, text, dirOpenSave);
    item->setData(kPathRole, path);
    item->setData(kDepthRole, depth);
    return item;
  };
  // The chain from the root down to the shown directory, open folders; the
  // shown one in bold; below it its subdirectories.
  const QStringList parts = path_.split('/', Qt::SkipEmptyParts);
  // For "/srv/maps" the rows are "/" at depth 0, "srv" at 1 and "maps" at 2, with the
  // subdirectories of "maps" at 3. In the root the loop adds nothing, and "/" itself is the bold
  // row.
  QListWidgetItem* current = add("/", "/", 0, st->standardIcon(QStyle::SP_DirOpenIcon));
  QString at = "/";
  for (int i = 0; i < parts.size(); ++i) {
    at = JoinPath(at, parts[i]);
    current = add(parts[i], at, i + 1, st->standardIcon(QStyle::SP_DirOpenIcon));
  }
  QFont bold = current->font();
  bold.setBold(true);
  current->setFont(bold);
  const int currentRow = dirOpenSave->row(current);
  const QStringList subdirs = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : subdirs)
    add(name, JoinPath(path_, name), parts.size() + 1, st->standardIcon(QStyle::SP_DirClosedIcon));
  dirOpenSave->setCurrentRow(currentRow);
}

void frmOpenSave::OpenDirItem(int row) {
  // A row outside the list gives a null item. The path is taken out as a string of its own,
  // because GoTo clears the list and deletes the item while it still uses the path.
  if (QListWidgetItem* item = dirOpenSave->item(row)) GoTo(item->data(kPathRole).toString());
}

void frmOpenSave::Accept(const QString& file) {
  // Stored before accept(), which ends the dialog through done(). No other place sets the name, so
  // a cancel leaves it as it was at the start.
  choice_.FileMei = file.toStdString();
  accept();
}

// Both accept() and reject() arrive here. DialogMode tells the caller the outcome: the request's
// own mode if a file was taken, -1 after a cancel. The image kinds are recorded in either case.
void frmOpenSave::done(int result) {
  for (int i = 0; i < 3; ++i) choice_.ImageKind[i] = Option[i]->isChecked();
  choice_.DialogMode = result == QDialog::Accepted ? request_mode_ : -1;
  QDialog::done(result);
}

void frmOpenSave::closeEvent(QCloseEvent* event) {
  // Closed by the window system (close button, Alt+F4): a cancel like any
  // other; the program goes on.
  reject();
  event->accept();
}

void frmOpenSave::Warn(const QString& text) {
  // With a Ui given, the warning goes there; otherwise the dialog shows its own box and waits for
  // it.
  if (messages_) {
    messages_->Message(text.toStdString(), std::string(), MessageIcon::Warning);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString frmOpenSave::Resolve(const QString& typed) const {
  // An absolute name stays as typed, and any other counts from the shown directory: "../x" in
  // "/srv/maps" gives "/srv/x". The ".." is taken out of the text alone, without following
  // symbolic links.
  return QDir::cleanPath(QDir(path_).absoluteFilePath(typed));
}

QString frmOpenSave::SelectedFile() const {
  const QList<QListWidgetItem*> selected = filOpenSave->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

FileChoice RunOpenSaveDialog(const FileRequest& request, QWidget* parent) {
  frmOpenSave dialog(request, parent);
  PlaceBesideMap(dialog);
  // Returns only when the dialog has ended, so the choice read next is the one completed by
  // done().
  dialog.exec();
  return dialog.choice();
}

}  // namespace soraz
