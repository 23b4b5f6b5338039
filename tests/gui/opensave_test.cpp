// The file dialog driven through its real widgets, on a small directory tree
// in a temporary directory.
#include "dialogs/OPENSAVE.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>

#include "support/scripted_ui.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to stand in the
// global namespace, where the Qt types live, and not inside soraz.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(", ").toStdString() << '}'; }

namespace soraz {
namespace {

// Leaves an empty file; one that was there is truncated. ASSERT_TRUE returns only from this
// helper, so after a failed open the calling test still goes on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Finds a child at any depth by its object name and type. ASSERT_NE cannot be used in a function
// that returns a value, so a missing widget, or one of another type, is recorded as a failure and
// null is returned.
template <class T>
T* Get(QWidget& dialog, const QString& name) {
  T* w = dialog.findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

QStringList Texts(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The comparison is exact, including case. A missing text fails the test here and gives null,
// which ClickItem turns into no click at all.
QListWidgetItem* Find(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return list->item(i);
  ADD_FAILURE() << "no item " << text.toStdString();
  return nullptr;
}

void ClickItem(QListWidget* list, const QString& text, bool twice = false) {
  QListWidgetItem* item = Find(list, text);
  if (!item) return;
  // visualItemRect answers in viewport coordinates, which is why both clicks are sent to the
  // viewport and not to the list itself.
  QPoint at = list->visualItemRect(item).center();
  // As the window system sends it: a click, then the double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The mode travels through the dialog and comes back in its choice. Tests that pass 1 can tell a
// mode carried over from the default 0 and from the -1 of a cancelled dialog.
FileRequest Request(const char* title, const char* pattern, int16_t mode = 0) {
  FileRequest r;
  r.title = title;
  r.pattern = pattern;
  r.DialogMode = mode;
  return r;
}

// The dialog reads and changes the current directory of the process, so each test gets a fresh
// temporary tree and runs inside it. The previous directory is put back afterwards, or one test
// would decide where the next one starts.
class OpenSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    saved_cwd_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp_.path()));
    // Read back after the change instead of taken from tmp_: if the temporary path runs through a
    // symbolic link, the process sees the resolved spelling, and that is what the dialog's paths
    // are compared with.
    root_ = QDir::currentPath();
    for (const char* name : {"A.DAT", "b.dat", "C.CNT"}) Touch(At(name));
    // The dot makes this directory look like a file with an extension, so typing its name shows
    // whether the dialog goes by what is on the disk.
    ASSERT_TRUE(QDir(root_).mkdir("my.maps"));
    Touch(At("my.maps/D.DAT"));
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time tmp_ removes it.
  void TearDown() override { QDir::setCurrent(saved_cwd_); }

  // An empty argument gives root_ without a trailing slash, so a table can write "" for the
  // temporary directory itself and still compare equal to path().
  QString At(const QString& relative) const { return relative.isEmpty() ? root_ : root_ + "/" + relative; }

  // Uses show() and not exec(), so the call returns at once and the test sends its events
  // directly. With ui_ passed in, warnings are recorded there and no message box waits for an
  // answer.
  std::unique_ptr<frmOpenSave> Open(const FileRequest& request) {
    auto d = std::make_unique<frmOpenSave>(request, nullptr, &ui_);
    d->show();
    return d;
  }

  // Replaces the text: the box is cleared first, then the keys are sent one by one to the widget
  // itself. With an empty text the box is just left empty.
  static void Type(frmOpenSave& d, const QString& text) {
    auto* box = Get<QLineEdit>(d, "txtOpenSave");
    box->clear();
    QTest::keyClicks(box, text);
  }
  static void Ok(frmOpenSave& d) { QTest::mouseClick(Get<QPushButton>(d, "cmdOpenSave(0)"), Qt::LeftButton); }
  static QString Box(frmOpenSave& d) { return Get<QLineEdit>(d, "txtOpenSave")->text(); }

  QTemporaryDir tmp_;
  QString saved_cwd_;
  QString root_;
  ScriptedUi ui_;
};

TEST_F(OpenSave, OpensOnTheCurrentDirectoryAsTheCallerPreparedIt) {
  struct Case {
    FileRequest request;
    QColor colour;
  };
  // Only this request sets a background colour. The second case leaves it alone, so its expected
  // 255, 192, 255 is the default.
  FileRequest blue = Request("等圧線データ読みこみ", "*.cnt");
  blue.back_colour = Rgb(192, 192, 255);
  for (const Case& c :
       {Case{blue, QColor(192, 192, 255)}, Case{Request("画像読みこみ", "*.bmp"), QColor(255, 192, 255)}}) {
    SCOPED_TRACE(c.request.title);
    auto d = Open(c.request);
    EXPECT_EQ(d->windowTitle().toStdString(), c.request.title);
    EXPECT_EQ(d->palette().color(QPalette::Window), c.colour);
    EXPECT_EQ(d->size(), QSize(384, 210));
    // Equal minimum and maximum sizes are how a Qt window is kept from being resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QRect screen = d->screen()->geometry();
    // Centred by half of the 384 by 210 size: on a 1920 by 1080 screen the corner is at 960 - 192
    // = 768 and 540 - 105 = 435.
    EXPECT_EQ(d->pos(), QPoint(screen.width() / 2 - 192, screen.height() / 2 - 105));
    // The caller's pattern went into the name box.
    EXPECT_EQ(Box(*d).toStdString(), c.request.pattern);
    EXPECT_EQ(d->path(), root_);
    EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(2)")->text(), root_);
    EXPECT_EQ(Get<QComboBox>(*d, "drvOpenSave")->currentText(), DriveOf(d->drives(), root_));
    EXPECT_TRUE(d->drives().contains("/"));
    // Neither request asks for image or export options, so the three radio buttons exist but stay
    // hidden.
    for (const char* name : {"Option1", "Option2", "Option3"}) EXPECT_FALSE(Get<QRadioButton>(*d, name)->isVisible());
  }
  auto d = Open(blue);
  EXPECT_EQ(Texts(Get<QListWidget>(*d, "filOpenSave")), QStringList{"C.CNT"});
  // The chain from the root down to the shown directory, then its
  // subdirectory; the shown one is marked.
  auto* dirs = Get<QListWidget>(*d, "dirOpenSave");
  QStringList expected = {"/"};
  // SkipEmptyParts drops the empty string before the leading slash. For a root_ of /tmp/x the list
  // is "/", "tmp", "x", "my.maps".
  expected << root_.split('/', Qt::SkipEmptyParts) << "my.maps";
  EXPECT_EQ(Texts(dirs), expected);
  // The shown directory is the last but one entry, because exactly one subdirectory follows it:
  // with the four entries of /tmp/x it is row 2.
  EXPECT_EQ(dirs->currentRow(), expected.size() - 2);
  EXPECT_TRUE(dirs->currentItem()->font().bold());
  EXPECT_FALSE(dirs->item(expected.size() - 1)->font().bold());
}

TEST_F(OpenSave, OpensAtHomeWhenTheCurrentDirectoryIsGone) {
  ASSERT_TRUE(QDir(root_).mkdir("gone"));
  ASSERT_TRUE(QDir::setCurrent(At("gone")));
  // Linux lets a directory be removed while it is the current one, which leaves the process in a
  // place that no longer has a path.
  ASSERT_TRUE(QDir(root_).rmdir("gone"));
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  EXPECT_EQ(d->path(), QDir::homePath());
  // The dialog moves the process too, not only its own lists, so relative names typed later are
  // resolved against the directory it shows.
  EXPECT_EQ(QDir::currentPath(), QDir::homePath());
}

TEST_F(OpenSave, ControlsCarryTheirCaptionsAccessKeysAndTabOrder) {
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(0)")->text(), "ﾌｧｲﾙ名(&N):");
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(1)")->text(), "ﾃﾞｨﾚｸﾄﾘ(&D)");
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(3)")->text(), "ﾄﾞﾗｲﾌﾞ(&V):");
  // A label cannot take the focus itself. Its access key passes the focus to the buddy, so without
  // these links Alt+N, Alt+D and Alt+V would lead nowhere.
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(0)")->buddy(), Get<QLineEdit>(*d, "txtOpenSave"));
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(1)")->buddy(), Get<QListWidget>(*d, "dirOpenSave"));
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(3)")->buddy(), Get<QComboBox>(*d, "drvOpenSave"));
  auto* ok = Get<QPushButton>(*d, "cmdOpenSave(0)");
  auto* cancel = Get<QPushButton>(*d, "cmdOpenSave(1)");
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_EQ(cancel->text(), "ｷｬﾝｾﾙ");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(Get<QWidget>(*d, "filOpenSave")->geometry(), QRect(8, 56, 137, 146));

  QStringList chain;
  QWidget* w = Get<QWidget>(*d, "txtOpenSave");
  // Nine steps, one for each control that takes the focus. The options are hidden in this dialog
  // but keep their places at the end of the chain.
  for (int i = 0; i < 9; ++i) {
    chain << w->objectName();
    // Qt links every widget of the window into this ring, including unnamed inner ones and labels.
    // Those are passed over, since Tab does not stop at them.
    do w = w->nextInFocusChain();
    while (w->objectName().isEmpty() || w->focusPolicy() == Qt::NoFocus);
  }
  EXPECT_EQ(chain, QStringList({"txtOpenSave", "filOpenSave", "dirOpenSave", "drvOpenSave", "cmdOpenSave(0)",
                                "cmdOpenSave(1)", "Option1", "Option2", "Option3"}));
}

TEST_F(OpenSave, FileListMatchesThePatternInAnyCaseSorted) {
  // The names mix upper and lower case on purpose. In byte order FORG.002 would come before
  // forg.001 and WINTER.DAT before b.dat. forg.0012 must stay out of forg.00? because the question
  // mark stands for exactly one character.
  for (const char* name : {"WINTER.DAT", "forg.001", "FORG.002", "forg.0012", "x.B1", "notes.txt"}) Touch(At(name));
  const std::pair<const char*, QStringList> cases[] = {
      {"*.dat", {"A.DAT", "b.dat", "WINTER.DAT"}},
      {"*.CNT", {"C.CNT"}},
      {"forg.00?", {"forg.001", "FORG.002"}},
      {"*.b1", {"x.B1"}},
  };
  for (const auto& [pattern, files] : cases) {
    SCOPED_TRACE(pattern);
    auto d = Open(Request("観測データ読みこみ", pattern));
    EXPECT_EQ(Texts(Get<QListWidget>(*d, "filOpenSave")), files);
  }
}

TEST_F(OpenSave, TheFirstDownInTheFileListSelectsTheFirstFile) {
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  d->activateWindow();
  // A widget has the application's focus only while its window is active. Without this wait
  // focusWidget() could still be null when Tab is sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  auto* files = Get<QListWidget>(*d, "filOpenSave");
  Get<QLineEdit>(*d, "txtOpenSave")->setFocus(Qt::TabFocusReason);
  // The list must get its focus through Tab. Qt's item views then make the first row current
  // without selecting it, so an ordinary Down would go on to the second row and skip A.DAT.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), files);
  const struct {
    Qt::Key key;
    const char* name;
  } script[] = {{Qt::Key_Down, "A.DAT"}, {Qt::Key_Down, "b.dat"}, {Qt::Key_Up, "A.DAT"}};
  for (const auto& step : script) {
    QTest::keyClick(files, step.key);
    ASSERT_EQ(files->selectedItems().size(), 1);
    EXPECT_EQ(files->selectedItems()[0]->text(), step.name);
    // Moving with the arrow keys selects, and each selection copies the file name into the name
    // box, just as a click does.
    EXPECT_EQ(Box(*d), step.name);
  }
}

// What OK does with the text of the name box. Paths are relative to the
// temporary directory.
TEST_F(OpenSave, OkTakesTheNameBoxAsDirectoryPatternOrFile) {
  // A pipe exists on the disk but is neither a directory nor a regular file. Opening one can block
  // until the other end is opened, so the dialog has to judge it without reading it.
  ASSERT_EQ(mkfifo(At("pipe").toLocal8Bit().constData(), 0600), 0);
  // Common Linux file systems allow at most 255 bytes in one name, so 300 characters cannot be
  // created anywhere in the tree.
  const QString too_long(300, 'x');
  // typed goes into the box as it stands, while file and path are passed through At() before they
  // are compared. An empty path therefore means the temporary directory.
  struct Case {
    const char* title;
    QString typed;
    const char* file;     // FileMei if the dialog closes, nullptr if it stays
    const char* message;  // warning shown, "" none
    QString path;         // directory shown afterwards
    QString pattern;      // pattern afterwards
  };
  // The title takes part in the decision. All rows use mode 1, yet NEW1 is accepted under the
  // titles for saving and refused as missing under those for reading and deleting. An existing
  // file in my.maps also moves the dialog there, while the new my.maps/NEW2 leaves it at the root.
  const Case cases[] = {
      {"等圧線データ読みこみ", "*.b1", nullptr, "", "", "*.b1"},
      {"観測データ読みこみ", "my.maps", nullptr, "", "my.maps", "*.cnt"},
      {"観測データ読みこみ", "my.maps/*.DAT", nullptr, "", "my.maps", "*.DAT"},
      {"観測データ読みこみ", "nodir/*.dat", nullptr, "パスが見つかりません。", "", "*.cnt"},
      {"観測データ読みこみ", "C.CNT", "C.CNT", "", "", "*.cnt"},
      {"観測データ削除", "my.maps/../b.dat", "b.dat", "", "", "*.cnt"},
      {"観測データ読みこみ", "my.maps/D.DAT", "my.maps/D.DAT", "", "my.maps", "*.cnt"},
      {"観測データ読みこみ", At("A.DAT"), "A.DAT", "", "", "*.cnt"},
      {"等圧線データ保存", "C.CNT", "C.CNT", "", "", "*.cnt"},
      {"等圧線データ保存", "NEW1", "NEW1", "", "", "*.cnt"},
      {"観測データ保存", "NEW1", "NEW1", "", "", "*.cnt"},
      {"画像の保存", "my.maps/NEW2", "my.maps/NEW2", "", "", "*.cnt"},
      {"天気図を画像で保存", "NEW3", "NEW3", "", "", "*.cnt"},
      {"等圧線データ保存", "nodir/NEW1", nullptr, "パスが見つかりません。", "", "*.cnt"},
      {"等圧線データ保存", too_long, nullptr, "ファイル名が長すぎます。", "", "*.cnt"},
      {"等圧線データ読みこみ", "NEW1", nullptr, "ファイルが存在しません。", "", "*.cnt"},
      {"観測データ削除", "NEW1", nullptr, "ファイルが存在しません。", "", "*.cnt"},
      {"画像読みこみ", "A.DAT/x", nullptr, "ファイルが存在しません。", "", "*.cnt"},
      // There, but not a file the list could hold: nothing happens.
      {"観測データ読みこみ", "pipe", nullptr, "", "", "*.cnt"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters so that the 300 character name does not flood the failure output.
    SCOPED_TRACE(std::string(c.title) + " " + c.typed.left(40).toStdString());
    // The dialog of an earlier row may have moved the process, for example into my.maps. Without
    // this step the following relative names would be looked up there.
    ASSERT_TRUE(QDir::setCurrent(root_));
    // ui_ is shared by all rows, so an old warning would otherwise be counted again.
    ui_.asked.clear();
    auto d = Open(Request(c.title, "*.cnt", 1));
    Type(*d, c.typed);
    Ok(*d);
    EXPECT_EQ(d->isVisible(), c.file == nullptr);
    // The result is an absolute path with its dots resolved: my.maps/../b.dat comes back as b.dat
    // directly under the root.
    EXPECT_EQ(d->choice().FileMei, c.file ? At(c.file).toStdString() : "");
    if (c.file) {
      EXPECT_EQ(d->choice().DialogMode, 1);
    }
    std::vector<Asked> messages = ui_.Messages();
    if (*c.message) {
      // Has to be an ASSERT, because the next lines index the first message.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_EQ(messages[0].title, "");
      EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(d->path(), At(c.path));
    EXPECT_EQ(QDir::currentPath(), d->path());
    EXPECT_EQ(d->pattern(), c.pattern);
    // A pattern change shows the pattern; otherwise the box keeps the text.
    if (!c.file) {
      EXPECT_EQ(Box(*d), c.pattern != "*.cnt" ? c.pattern : c.typed);
    }
  }
}

// With nothing marked, OK on an empty box does nothing. With a file marked, the first OK only puts
// its name back into the box and the second one takes it, so the user sees the name before the
// dialog closes.
TEST_F(OpenSave, OkWithAnEmptyBoxFirstFetchesTheMarkedFile) {
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  Type(*d, "");
  Ok(*d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Box(*d), "");

  ClickItem(Get<QListWidget>(*d, "filOpenSave"), "b.dat");
  EXPECT_EQ(Box(*d), "b.dat");
  Type(*d, "");
  Ok(*d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Box(*d), "b.dat");
  Ok(*d);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->choice().FileMei, At("b.dat").toStdString());
}

TEST_F(OpenSave, DoubleClickOnAFileTakesItsFullPath) {
  auto d = Open(Request("観測データ削除", "*.dat", 1));
  ClickItem(Get<QListWidget>(*d, "filOpenSave"), "A.DAT", true);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->choice().FileMei, At("A.DAT").toStdString());
  EXPECT_EQ(d->choice().DialogMode, 1);
}

// The root already ends in a slash, so joining with a slash every time would give //A.DAT. Needs
// no fixture, as only strings are handled.
TEST(OpenSavePaths, JoinPathPutsOneSlashAlsoAtTheRoot) {
  EXPECT_EQ(JoinPath("/", "A.DAT"), "/A.DAT");
  EXPECT_EQ(JoinPath("/home/maps", "A.DAT"), "/home/maps/A.DAT");
}

TEST_F(OpenSave, DirectoryListWalksTheTreeAndTheNextUseStartsThere) {
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  auto* dirs = Get<QListWidget>(*d, "dirOpenSave");
  // Moving the mark alone changes nothing.
  dirs->setFocus();
  // The mark starts on the shown directory, so one Down puts it on my.maps. Only a double click or
  // Enter opens the marked entry.
  QTest::keyClick(dirs, Qt::Key_Down);
  EXPECT_EQ(d->path(), root_);

  ClickItem(dirs, "my.maps", true);
  EXPECT_EQ(d->path(), At("my.maps"));
  EXPECT_EQ(QDir::currentPath(), At("my.maps"));
  EXPECT_EQ(Get<QLabel>(*d, "lblOpenSave(2)")->text(), At("my.maps"));
  EXPECT_EQ(Texts(Get<QListWidget>(*d, "filOpenSave")), QStringList{"D.DAT"});
  // The list has been rebuilt by now: my.maps was a subdirectory below the shown one and is now
  // the shown directory itself, with the mark on it.
  EXPECT_EQ(dirs->currentItem()->text(), "my.maps");

  // Enter opens the marked directory and does not press OK (which would
  // take the file named in the box).
  Type(*d, "D.DAT");
  // Row 0 is the root directory. D.DAT exists in my.maps, so if Enter reached the default button
  // the dialog would close with that file, and the visibility check below would fail.
  dirs->setCurrentRow(0);
  QTest::keyClick(dirs, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->path(), "/");
  EXPECT_EQ(QDir::currentPath(), "/");
  // Field 0 is the empty string before the leading slash, so field 1 is the first directory: "tmp"
  // for /tmp/x.
  ClickItem(Get<QListWidget>(*d, "dirOpenSave"), root_.section('/', 1, 1), true);
  EXPECT_EQ(d->path(), "/" + root_.section('/', 1, 1));

  ClickItem(Get<QListWidget>(*d, "dirOpenSave"), "/", true);
  // Cancelling drops the file but not the move. The process stays in the root directory, and the
  // next dialog opens there.
  QTest::mouseClick(Get<QPushButton>(*d, "cmdOpenSave(1)"), Qt::LeftButton);
  auto next = Open(Request("観測データ読みこみ", "*.dat"));
  EXPECT_EQ(next->path(), "/");
}

TEST_F(OpenSave, DriveListOffersTheMountedFileSystems) {
  ASSERT_TRUE(QDir(root_).mkdir("with space"));
  // Text in the form of /proc/mounts: device, mount point, type and options, with a space in a
  // path written as the octal escape \040. Three mounts must remain. The proc, tmpfs and cgroup2
  // lines are left out, as are a mount point that is a file, one that does not exist and the
  // second my.maps line.
  const QString mounts = QString(
                             "proc /proc proc rw 0 0\n"
                             "tmpfs /dev/shm tmpfs rw 0 0\n"
                             "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                             "tmpfs /run/lock tmpfs rw 0 0\n"
                             "/dev/vda / ext4 rw 0 0\n"
                             "/dev/vdb %1/my.maps ext4 rw 0 0\n"
                             "/dev/vdc %2/with\\040space vfat rw 0 0\n"
                             "/dev/vdd %1/A.DAT ext4 rw 0 0\n"
                             "/dev/vde /no/such/mount ext4 rw 0 0\n"
                             "/dev/vdb %1/my.maps ext4 rw 0 0\n")
                             .arg(root_, root_);
  const QStringList drives = DriveList(mounts);
  EXPECT_EQ(drives, QStringList({"/", At("my.maps"), At("with space")}));
  // The root is offered even when no mount is known, so the drive box has an entry to show.
  EXPECT_EQ(DriveList(""), QStringList{"/"});
  EXPECT_EQ(DriveOf(drives, At("my.maps/x")), At("my.maps"));
  // A mount holds a path only up to a whole directory name. my.mapsx begins with the same letters
  // as my.maps but lies beside it, so it belongs to the root.
  EXPECT_EQ(DriveOf(drives, At("my.mapsx")), "/");
  EXPECT_EQ(DriveOf(drives, root_), "/");

  // Choosing a drive moves the lists and the process onto it.
  auto d = Open(Request("観測データ読みこみ", "*.dat"));
  auto* drv = Get<QComboBox>(*d, "drvOpenSave");
  // This dialog lists the real mounts of the machine, so only the count is compared here, not the
  // names.
  ASSERT_EQ(drv->count(), d->drives().size());
  ClickItem(Get<QListWidget>(*d, "dirOpenSave"), "my.maps", true);
  // activated is the signal of a choice by the user, and changing the index from code does not
  // send it. Emitting it directly avoids opening the popup.
  emit drv->activated(0);
  EXPECT_EQ(drv->currentText(), "/");
  EXPECT_EQ(DriveOf(d->drives(), d->path()), "/");
  EXPECT_EQ(QDir::currentPath(), d->path());
  // The drive's own directory is where it was left.
  if (DriveOf(d->drives(), root_) == "/") {
    // Choosing the drive again returns to the directory it was left in, here my.maps, and not to
    // the top of the drive. This can be expected only if the temporary directory lies on the root
    // drive; on another one, the place where "/" was left is not known here.
    EXPECT_EQ(d->path(), At("my.maps"));
  }
}

TEST_F(OpenSave, CancelEscapeAndWindowCloseLeaveNoFile) {
  using Way = std::function<void(frmOpenSave&)>;
  // The close goes through the window handle and so takes the route of a window system request,
  // not that of a direct call to the dialog.
  const std::pair<const char*, Way> ways[] = {
      {"cancel button",
       [](frmOpenSave& d) { QTest::mouseClick(Get<QPushButton>(d, "cmdOpenSave(1)"), Qt::LeftButton); }},
      {"escape", [](frmOpenSave& d) { QTest::keyClick(Get<QLineEdit>(d, "txtOpenSave"), Qt::Key_Escape); }},
      {"window close", [](frmOpenSave& d) { d.windowHandle()->close(); }},
  };
  for (const auto& [what, way] : ways) {
    SCOPED_TRACE(what);
    auto d = Open(Request("観測データ削除", "*.dat", 1));
    // A name that OK would accept stands in the box, so the empty FileMei shows that it was
    // dropped. The mode passed in is 1, so -1 can only come from cancelling.
    Type(*d, "A.DAT");
    way(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->choice().DialogMode, -1);
    EXPECT_EQ(d->choice().FileMei, "");
  }
  // Enter presses OK.
  auto d = Open(Request("観測データ削除", "*.dat", 1));
  Type(*d, "A.DAT");
  QTest::keyClick(Get<QLineEdit>(*d, "txtOpenSave"), Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->choice().FileMei, At("A.DAT").toStdString());
}

// Runs `body` inside the application's own event loop, as the program does;
// false if the loop ended before `body` was through.
bool RunInEventLoop(const std::function<void()>& body) {
  // Set only by the inner timer. A quit caused by the body ends exec() earlier and leaves this
  // false.
  bool through = false;
  QTimer::singleShot(0, [&] {
    body();
    // The 50 ms give a quit that was queued when the last window closed the time to take effect.
    // Exiting right after the body would hide it.
    QTimer::singleShot(50, [&] {
      through = true;
      QCoreApplication::exit(0);
    });
  });
  // Ends a loop that hangs after ten seconds, so the test fails instead of blocking the whole run.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
  QApplication::exec();
  return through;
}

// Calls `drive` on the dialog once RunOpenSaveDialog has shown it.
void WhenShown(const std::function<void(frmOpenSave&)>& drive) {
  // Must be set up before RunOpenSaveDialog, which blocks in a loop of its own; the timer fires
  // inside that loop. drive is copied because the temporary the caller passed is gone by then. It
  // has to close the dialog, or the call would not return.
  QTimer::singleShot(0, [drive] {
    auto* d = qobject_cast<frmOpenSave*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "no modal file dialog";
      return;
    }
    drive(*d);
  });
}

TEST_F(OpenSave, ClosingByTheWindowSystemIsACancelAndTheProgramGoesOn) {
  FileChoice choice;
  // No other window is open, the case in which closing a window could end
  // the application.
  bool went_on = RunInEventLoop([&] {
    WhenShown([](frmOpenSave& d) { d.windowHandle()->close(); });
    choice = RunOpenSaveDialog(Request("観測データ読みこみ", "*.dat"), nullptr);
  });
  EXPECT_TRUE(went_on);
  EXPECT_TRUE(choice.Cancelled());
  EXPECT_EQ(choice.FileMei, "");
}

TEST_F(OpenSave, ImageOptionsChangeThePatternAndAreRecordedAtClose) {
  Touch(At("x.B1"));
  Touch(At("my.maps/forg.001"));
  FileRequest images = Request("画像ファイル削除", "*.bmp", 1);
  images.image_options = true;
  // The checks run inside the blocking RunOpenSaveDialog call below, while the dialog is open.
  WhenShown([this](frmOpenSave& d) {
    auto* option1 = Get<QRadioButton>(d, "Option1");
    auto* option2 = Get<QRadioButton>(d, "Option2");
    auto* option3 = Get<QRadioButton>(d, "Option3");
    EXPECT_EQ(option1->text(), "bmpﾌｧｲﾙ");
    EXPECT_EQ(option2->text(), "べたﾌｧｲﾙ");
    EXPECT_EQ(option3->text(), "ｳｪｻﾞｰｾﾝｻ");
    EXPECT_TRUE(option1->isVisible() && option2->isVisible() && option3->isVisible());
    EXPECT_TRUE(option1->isChecked());
    QTest::mouseClick(option2, Qt::LeftButton);
    EXPECT_EQ(d.pattern(), "*.b1");
    EXPECT_EQ(Box(d), "*.b1");
    EXPECT_EQ(Texts(Get<QListWidget>(d, "filOpenSave")), QStringList{"x.B1"});
    // An option brings the lists back to the process's current directory.
    QDir::setCurrent(At("my.maps"));
    QTest::mouseClick(option3, Qt::LeftButton);
    EXPECT_EQ(d.path(), At("my.maps"));
    EXPECT_EQ(Box(d), "forg.00?");
    EXPECT_EQ(Texts(Get<QListWidget>(d, "filOpenSave")), QStringList{"forg.001"});
    // Leaves Option2 as the last choice before cancelling: the image kind is reported even when no
    // file is, as one flag per option in their order.
    QTest::mouseClick(option2, Qt::LeftButton);
    QTest::mouseClick(Get<QPushButton>(d, "cmdOpenSave(1)"), Qt::LeftButton);
  });
  FileChoice cancelled = RunOpenSaveDialog(images, nullptr);
  EXPECT_TRUE(cancelled.Cancelled());
  EXPECT_EQ(cancelled.ImageKind, (std::array<bool, 3>{false, true, false}));

  // The next use starts from the design again: options hidden, Option1.
  WhenShown([](frmOpenSave& d) {
    EXPECT_FALSE(Get<QRadioButton>(d, "Option2")->isVisible());
    // The bare design caption shows that the texts set for the images did not carry over into this
    // dialog.
    EXPECT_EQ(Get<QRadioButton>(d, "Option2")->text(), "Option2");
    Type(d, "D.DAT");
    Ok(d);
  });
  FileChoice chosen = RunOpenSaveDialog(Request("観測データ読みこみ", "*.dat"), nullptr);
  EXPECT_EQ(chosen.DialogMode, 0);
  // The process is still in my.maps from the dialog before, so the bare name D.DAT is found there.
  EXPECT_EQ(chosen.FileMei, At("my.maps/D.DAT").toStdString());
  EXPECT_EQ(chosen.ImageKind, (std::array<bool, 3>{true, false, false}));
}

TEST_F(OpenSave, ExportOptionsAreTheMapsFormats) {
  Touch(At("a.png"));
  Touch(At("b.svg"));
  Touch(At("c.pdf"));
  FileRequest request = Request("天気図を画像で保存", "*.png");
  request.export_options = true;
  WhenShown([](frmOpenSave& d) {
    const char* captions[] = {"PNG", "SVG", "PDF"};
    const char* patterns[] = {"*.png", "*.svg", "*.pdf"};
    const char* files[] = {"a.png", "b.svg", "c.pdf"};
    EXPECT_EQ(Texts(Get<QListWidget>(d, "filOpenSave")), QStringList{"a.png"});
    // Goes backwards because the list for the first option is already shown. Starting with Option3
    // makes every click a real change of pattern.
    for (int i : {2, 1, 0}) {
      auto* option = Get<QRadioButton>(d, QStringLiteral("Option%1").arg(i + 1));
      EXPECT_TRUE(option->isVisible());
      EXPECT_EQ(option->text(), captions[i]);
      QTest::mouseClick(option, Qt::LeftButton);
      EXPECT_EQ(Box(d), patterns[i]);
      EXPECT_EQ(Texts(Get<QListWidget>(d, "filOpenSave")), QStringList{files[i]});
    }
    // The loop ended on PNG, so PDF is chosen again to tell the result from the default.
    QTest::mouseClick(Get<QRadioButton>(d, "Option3"), Qt::LeftButton);
    // The name is returned as typed, without an extension. The caller learns the format from
    // ImageKind alone.
    Type(d, "MAP");
    Ok(d);
  });
  FileChoice chosen = RunOpenSaveDialog(request, nullptr);
  EXPECT_EQ(chosen.FileMei, At("MAP").toStdString());
  EXPECT_EQ(chosen.ImageKind, (std::array<bool, 3>{false, false, true}));
}

TEST_F(OpenSave, WarningsAreMessageBoxesWithoutTitle) {
  // No scripted UI is passed here, so the warning appears as a real message box.
  auto d = std::make_unique<frmOpenSave>(Request("等圧線データ読みこみ", "*.cnt"));
  d->show();
  Type(*d, "NEW1");
  // Starts with a text that is not empty, so an empty title at the end shows that a box was really
  // read.
  QString title = "unset", text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // Has to be queued before OK is pressed, because the message box blocks inside that click until
  // it is accepted here.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box";
      return;
    }
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    box->accept();
  });
  Ok(*d);
  EXPECT_EQ(title, "");
  EXPECT_EQ(text, "ファイルが存在しません。");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, QMessageBox::Ok);
  EXPECT_TRUE(d->isVisible());
}

}  // namespace
}  // namespace soraz
