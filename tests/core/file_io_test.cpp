/*
 * Runs the file reading and saving functions against real files, in a temporary folder made afresh
 * for each FileIo test. ReadWholeFile gives back either the bytes or a FileError, while a save
 * gives back an empty optional on success and a FileError otherwise. TwoPhaseSave takes one
 * Prepare per target and then a single Commit; an object destroyed before its Commit leaves the
 * targets as they were. After a save the tests compare contents and usually the whole folder
 * listing too, so a forgotten temporary file fails them. Cases that depend on root, or on nodes
 * the emulated build lacks, skip themselves at run time.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace soraz {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // writable buffer, and dir_ can be set only after the call.
    std::string pattern = ::testing::TempDir() + "soraz_file_io_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A folder without write permission does not let its entries be deleted, so the owner's rights
    // are added before remove_all. Errors go into the ignored code, which keeps cleanup from
    // throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Writes with a plain stream and not with SaveAtomically, so the starting state does not depend
  // on the code being tested. The temporary stream is closed at the end of the statement, so the
  // bytes can be read back on the next line.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  // A failed read turns into a marker text, so a missing file shows up as an ordinary mismatch in
  // EXPECT_EQ and not as an exception from std::get.
  std::string Bytes(const std::string& name) const {
    auto read = ReadWholeFile(PathOf(name));
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "<unreadable>";
  }

  // Lists whatever is in the folder, subfolders and leftovers included. directory_iterator
  // promises no order, hence the sort; expected lists must be in byte order, as "A.DAT",
  // "LINK.DAT", "OUT.DAT" are.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Root passes the folders' permission checks.
  static bool PermissionsApply() { return ::geteuid() != 0; }
  // The WebAssembly build runs its tests under node on the machine's files
  // through emscripten's emulation of POSIX, which has no named pipes to
  // open, no hard links, a rename that does not refuse a non-empty folder,
  // and leaves a file behind when a name is too long.
#ifdef __EMSCRIPTEN__
  static constexpr bool kEmulatedFiles = true;
#else
  // Being a constant and not an #ifdef around the tests, it lets the skipped code compile in both
  // builds.
  static constexpr bool kEmulatedFiles = false;
#endif

  fs::path dir_;
};

TEST_F(FileIo, ReadsEveryByte) {
  // The length is passed because construction from a bare pointer would stop at the zero byte
  // after "a". The other bytes would be changed by line end conversion or by treating the file as
  // text.
  const std::string bytes("a\0b\r\n\x81\x40\xFF", 8);
  Put("X.DAT", bytes);
  auto read = ReadWholeFile(PathOf("X.DAT"));
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), bytes);
}

TEST_F(FileIo, ReadingSaysWhatIsWrong) {
  fs::create_directory(dir_ / "SUB.DAT");
  ASSERT_EQ(::mkfifo(PathOf("PIPE.DAT").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {PathOf("NONE.DAT"), "ファイルが見つかりません。"},
      {PathOf("nodir/NONE.DAT"), "ファイルが見つかりません。"},
      {PathOf("SUB.DAT"), "フォルダーです。ファイルを選んでください。"},
      // A named pipe would block a plain open until someone writes to it.
      {PathOf("PIPE.DAT"), "普通のファイルではないので読みこめません。"},
  };
  for (const auto& c : cases) {
    if (kEmulatedFiles && c.path == PathOf("PIPE.DAT")) continue;  // no pipes there
    auto read = ReadWholeFile(c.path);
    ASSERT_TRUE(std::holds_alternative<FileError>(read)) << c.path;
    EXPECT_EQ(std::get<FileError>(read).message, c.message) << c.path;
  }
}

TEST_F(FileIo, SavingCreatesOrReplacesTheFileAndLeavesNothingElse) {
  EXPECT_EQ(SaveAtomically(PathOf("A.DAT"), "first"), std::nullopt);
  EXPECT_EQ(Bytes("A.DAT"), "first");
  EXPECT_EQ(SaveAtomically(PathOf("A.DAT"), "second, longer"), std::nullopt);
  EXPECT_EQ(Bytes("A.DAT"), "second, longer");
  // Going from 14 bytes to none shows that the new content replaces the old one whole; writing
  // over the old bytes without cutting the file would leave a tail.
  EXPECT_EQ(SaveAtomically(PathOf("A.DAT"), ""), std::nullopt);
  EXPECT_EQ(Bytes("A.DAT"), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"A.DAT"});
}

TEST_F(FileIo, SavingKeepsTheReplacedFilesPermissionsAndFollowsALink) {
  Put("A.DAT", "old");
  ::chmod(PathOf("A.DAT").c_str(), 0640);
  fs::create_symlink(PathOf("A.DAT"), dir_ / "LINK.DAT");
  // The save is given the link's path, yet the link must stay a link and the file behind it must
  // change. Renaming a new file onto the link itself would leave A.DAT with "old".
  EXPECT_EQ(SaveAtomically(PathOf("LINK.DAT"), "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.DAT"));
  EXPECT_EQ(Bytes("A.DAT"), "new");
  struct stat info;
  ASSERT_EQ(::stat(PathOf("A.DAT").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions to
  // compare.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.DAT", "LINK.DAT"}));
}

TEST_F(FileIo, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: a name too long leaves its temporary file";
  Put("A.DAT", "precious");
  // A name so long that no temporary name fits beside it: the save fails
  // before the target is touched, for root as for anyone.
  const std::string long_name(250, 'L');
  // File names are commonly limited to 255 bytes, so this 250-byte name can be created itself but
  // leaves room for just five more characters.
  Put(long_name, "precious too");
  auto failed = SaveAtomically(PathOf(long_name), "new");
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->message, "ファイル名が長すぎます。");
  EXPECT_EQ(Bytes(long_name), "precious too");

  // The save does not create a missing folder; it reports it, in words that differ from the
  // reading error for a missing file.
  auto missing = SaveAtomically(PathOf("nodir/A.DAT"), "new");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->message, "保存先のフォルダーが見つかりません。");

  fs::create_directory(dir_ / "SUB.DAT");
  auto onto_directory = SaveAtomically(PathOf("SUB.DAT"), "new");
  ASSERT_TRUE(onto_directory.has_value());
  EXPECT_EQ(onto_directory->message, "同じ名前のフォルダーがあります。");

  EXPECT_EQ(Bytes("A.DAT"), "precious");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.DAT", long_name, "SUB.DAT"}));
}

// Root passes access() whatever the mode; a file nobody may write is
// refused all the same.
TEST_F(FileIo, AProtectedFileIsNotOverwritten) {
  Put("A.DAT", "precious");
  ::chmod(PathOf("A.DAT").c_str(), 0444);
  auto protected_file = SaveAtomically(PathOf("A.DAT"), "new");
  ASSERT_TRUE(protected_file.has_value());
  EXPECT_EQ(protected_file->message, "ファイルが書きこみ禁止になっています。");
  EXPECT_EQ(Bytes("A.DAT"), "precious");
  EXPECT_EQ(Names(), std::vector<std::string>{"A.DAT"});
}

TEST_F(FileIo, AProtectedDirectoryIsNotWrittenInto) {
  if (!PermissionsApply()) GTEST_SKIP() << "running as root: a folder's permissions do not stop a save";
  Put("A.DAT", "precious");
  ::chmod(dir_.c_str(), 0555);
  // A.DAT itself is still writable here; it is the folder's mode 0555 that refuses new entries.
  // The mode is put back straight after the call, before an ASSERT can leave the test.
  auto protected_dir = SaveAtomically(PathOf("A.DAT"), "new");
  ::chmod(dir_.c_str(), 0755);
  ASSERT_TRUE(protected_dir.has_value());
  EXPECT_EQ(protected_dir->message, "保存先に書きこむ権限がありません。");
  EXPECT_EQ(Bytes("A.DAT"), "precious");
  EXPECT_EQ(Names(), std::vector<std::string>{"A.DAT"});
}

TEST_F(FileIo, AReplacedFileKeepsItsOwnerAndGroup) {
  // Only root may give a file to someone else, so only root can set this up.
  if (PermissionsApply()) GTEST_SKIP() << "needs root to make a file of another user";
  Put("A.DAT", "old");
  // The kernel stores plain numbers, so no such user or group has to exist. The two differ so that
  // a mix-up of owner and group would show.
  ASSERT_EQ(::chown(PathOf("A.DAT").c_str(), 1234, 2345), 0);
  ::chmod(PathOf("A.DAT").c_str(), 0640);
  EXPECT_EQ(SaveAtomically(PathOf("A.DAT"), "new"), std::nullopt);
  struct stat info;
  ASSERT_EQ(::stat(PathOf("A.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 2345u);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Bytes("A.DAT"), "new");
}

TEST_F(FileIo, TwoPhasesReplaceEveryFileOrNone) {
  Put("A.SVG", "old a");
  Put("B.CNT", "old b");
  fs::create_directory(dir_ / "SUB.CNT");
  {
    // The inner scope matters: its end destroys the object with two targets prepared and no
    // Commit, which has to remove what they left in the folder.
    TwoPhaseSave save;
    EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
    EXPECT_EQ(save.Prepare(PathOf("NEW.PNG"), "new png"), std::nullopt);
    // Nothing is in place before the commit.
    EXPECT_EQ(Bytes("A.SVG"), "old a");
    // A folder in the way is already reported by Prepare, while the other targets are still
    // untouched.
    auto failed = save.Prepare(PathOf("SUB.CNT"), "new");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->message, "同じ名前のフォルダーがあります。");
  }  // given up without a commit
  EXPECT_EQ(Bytes("A.SVG"), "old a");
  // NEW.PNG is absent although its Prepare succeeded, and so are temporary files.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SVG", "B.CNT", "SUB.CNT"}));

  TwoPhaseSave save;
  EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
  EXPECT_EQ(save.Prepare(PathOf("B.CNT"), "new b"), std::nullopt);
  EXPECT_EQ(save.Prepare(PathOf("NEW.PNG"), "new png"), std::nullopt);
  EXPECT_EQ(save.Commit(), std::nullopt);
  EXPECT_EQ(Bytes("A.SVG"), "new a");
  EXPECT_EQ(Bytes("B.CNT"), "new b");
  EXPECT_EQ(Bytes("NEW.PNG"), "new png");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SVG", "B.CNT", "NEW.PNG", "SUB.CNT"}));
}

TEST_F(FileIo, ARenameThatFailsPutsTheFilesBeforeItBack) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: a rename over a folder does not fail";
  Put("A.SVG", "old a");
  Put("B.CNT", "old b");
  TwoPhaseSave save;
  // The order sets up both kinds of undoing. By the time B.CNT fails, NEW.PNG has been newly
  // created and must vanish, and A.SVG has been replaced and must get its old bytes back.
  EXPECT_EQ(save.Prepare(PathOf("NEW.PNG"), "new png"), std::nullopt);
  EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
  EXPECT_EQ(save.Prepare(PathOf("B.CNT"), "new b"), std::nullopt);
  // Someone puts a folder where the last file goes, between the two phases.
  fs::remove(dir_ / "B.CNT");
  fs::create_directory(dir_ / "B.CNT");
  fs::create_directory(dir_ / "B.CNT" / "inside");
  auto failed = save.Commit();
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(save.FailedPath(), PathOf("B.CNT"));
  EXPECT_EQ(Bytes("A.SVG"), "old a");
  // B.CNT in this list is the folder put there above, which the failed commit must leave alone.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SVG", "B.CNT"}));
}

TEST_F(FileIo, OneFileCannotBePreparedTwice) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: no hard links";
  Put("A.SVG", "old");
  fs::create_hard_link(dir_ / "A.SVG", dir_ / "HARD.SVG");
  fs::create_symlink(dir_ / "A.SVG", dir_ / "LINK.SVG");
  // Four ways to reach one file: the same path, a "/./" spelling, a hard link and a symbolic link.
  // Comparing path strings would catch the first alone, and resolving links would still miss the
  // hard link, which is a second name of equal standing.
  const std::string again[] = {PathOf("A.SVG"), dir_.string() + "/./A.SVG", PathOf("HARD.SVG"), PathOf("LINK.SVG")};
  for (const std::string& second : again) {
    // A new object for each spelling keeps the refusals apart. None is committed, so A.SVG still
    // reads "old" at the end.
    TwoPhaseSave save;
    EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "first"), std::nullopt);
    auto failed = save.Prepare(second, "second");
    ASSERT_TRUE(failed.has_value()) << second;
    EXPECT_EQ(failed->message, "同じファイルに二度保存しようとしています。");
  }
  // A new file named twice, once through its folder's other spelling.
  TwoPhaseSave save;
  EXPECT_EQ(save.Prepare(PathOf("NEW.SVG"), "first"), std::nullopt);
  // The path goes up from the test folder and back down by the folder's name, so it meets the
  // first target again. NEW.SVG has no earlier file on disk whose identity could be compared.
  EXPECT_TRUE(save.Prepare(dir_.string() + "/../" + dir_.filename().string() + "/NEW.SVG", "second").has_value());
  EXPECT_EQ(Bytes("A.SVG"), "old");
}

// What a node is and which device it stands for: a save must leave both.
std::string KindOf(const std::string& path) {
  struct stat info;
  // lstat looks at the node itself, so a symbolic link is reported as "link" and not as what it
  // points to.
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  const char* kind = S_ISREG(info.st_mode)    ? "file"
                     : S_ISCHR(info.st_mode)  ? "character device"
                     : S_ISBLK(info.st_mode)  ? "block device"
                     : S_ISFIFO(info.st_mode) ? "pipe"
                     : S_ISSOCK(info.st_mode) ? "socket"
                     : S_ISLNK(info.st_mode)  ? "link"
                                              : "other";
  // The device number tells apart two nodes of one kind: the node made with makedev(1, 3) gives
  // "character device 1:3", and a pipe gives "pipe 0:0".
  return std::string(kind) + " " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
}

// Reads what a save wrote into a pipe whose reading end the test holds.
std::string Drain(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // With O_NONBLOCK cleared, read waits for data and returns 0 once no writing end is open. The
  // loop therefore finishes only after the save has closed its end.
  std::string got;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST_F(FileIo, APipeThatIsReadIsWrittenThroughAndStaysAPipe) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: no named pipes to open";
  const std::string pipe = PathOf("OUT.DAT");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string before = KindOf(pipe);
  // Also through a link to it, and with a plain file in the same save.
  fs::create_symlink(pipe, dir_ / "LINK.DAT");
  Put("A.SVG", "old a");
  for (const std::string& target : {pipe, PathOf("LINK.DAT")}) {
    // The reader has to be open before Prepare, which refuses a pipe no one reads. O_NONBLOCK lets
    // this open return at once although there is no writer yet.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TwoPhaseSave save;
    EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
    EXPECT_EQ(save.Prepare(target, "bytes for the pipe"), std::nullopt);
    // Commit and Drain run one after the other in a single thread, which works because these few
    // bytes fit into the pipe's own buffer.
    EXPECT_EQ(save.Commit(), std::nullopt) << target;
    EXPECT_EQ(Drain(reader), "bytes for the pipe") << target;
    ::close(reader);
    EXPECT_EQ(KindOf(pipe), before);
    EXPECT_EQ(Bytes("A.SVG"), "new a");
    // Puts the old content back so that the second round, through the link, has to replace A.SVG
    // again to pass.
    Put("A.SVG", "old a");
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SVG", "LINK.DAT", "OUT.DAT"}));
}

TEST_F(FileIo, APipeNoOneReadsIsRefusedWithoutWaitingAndNothingIsReplaced) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: no named pipes to open";
  const std::string pipe = PathOf("OUT.DAT");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  Put("A.SVG", "old a");
  {
    TwoPhaseSave save;
    EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
    auto refused = save.Prepare(pipe, "bytes");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, "名前付きパイプを読んでいるプログラムがないので保存できません。");
  }
  // The reader goes away between the two phases: the program is not ended
  // by the broken pipe, and the file saved with it comes back.
  {
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TwoPhaseSave save;
    EXPECT_EQ(save.Prepare(PathOf("A.SVG"), "new a"), std::nullopt);
    EXPECT_EQ(save.Prepare(pipe, "bytes"), std::nullopt);
    ::close(reader);
    // Both targets were accepted while the reader was there, so the failure can first appear here,
    // when the bytes go into a pipe without a reader. By default such a write raises SIGPIPE and
    // ends the process.
    auto failed = save.Commit();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->message, "名前付きパイプの読み手が途中でいなくなりました。");
    EXPECT_EQ(save.FailedPath(), pipe);
  }
  EXPECT_EQ(Bytes("A.SVG"), "old a");
  EXPECT_EQ(KindOf(pipe), "pipe 0:0");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SVG", "OUT.DAT"}));
}

TEST_F(FileIo, ANodeThatIsNotAFileKeepsItsPlace) {
  if (kEmulatedFiles) GTEST_SKIP() << "emulated files: no device nodes or sockets";
  // A socket any user can make; the device nodes need root.
  const std::string socket_path = PathOf("SOCK.DAT");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array, so a long temporary folder would not fit. The strict
  // comparison leaves at least one of the zeros from address{} as the terminator.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  // bind is what creates the socket's node in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    // Zero means the node is already there, as the socket is; other kinds are passed to mknod,
    // which needs root.
    mode_t kind;
    dev_t device;
    const char* refusal;  // nullptr: written through
  } cases[] = {
      // The same device as /dev/null, under a name of the test's own.
      {"NULL.DAT", S_IFCHR, makedev(1, 3), nullptr},
      // A number kept for local use: no disk stands behind it.
      {"DISK.DAT", S_IFBLK, makedev(240, 0), "ディスク装置には保存できません。"},
      {"SOCK.DAT", 0, 0, "ソケットには保存できません。"},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf(c.name);
    if (c.kind != 0) {
      if (::geteuid() != 0) {
        std::cout << "skipped " << c.name << ": making a device node needs root\n";
        continue;
      }
      ASSERT_EQ(::mknod(path.c_str(), c.kind | 0666, c.device), 0) << c.name;
      if (c.kind == S_IFCHR) {
        // A file system mounted without device support refuses to open the node with EACCES even
        // for root. Trying it first keeps that from being taken for a failed save.
        const int probe = ::open(path.c_str(), O_WRONLY);
        if (probe < 0 && errno == EACCES) {
          std::cout << "skipped " << c.name << ": the test folder's file system has no devices\n";
          continue;
        }
        if (probe >= 0) ::close(probe);
      }
    }
    const std::string before = KindOf(path);
    auto result = SaveAtomically(path, "a weather map");
    if (c.refusal) {
      ASSERT_TRUE(result.has_value()) << c.name;
      EXPECT_EQ(result->message, c.refusal);
    } else {
      // The streamed text is evaluated only when the comparison fails, and then result holds an
      // error, so reading its message is valid.
      EXPECT_EQ(result, std::nullopt) << c.name << ": " << result->message;
    }
    EXPECT_EQ(KindOf(path), before) << c.name;
  }
  ::close(sock);
  // Which nodes exist depends on the cases skipped above, so the names are searched for a
  // temporary ending and not compared with a fixed list.
  for (const std::string& name : Names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The part after the last slash is cut at its first dot and given the new extension. For
// "/home/u/my.maps/obs.old.dat" the name "obs.old.dat" becomes "obs" and then "obs.DAT", while the
// dot in "my.maps" is left alone. If nothing stands before that dot, or the name is empty, there
// is no result.
TEST(FixExtension, AppliesTheDotRuleToTheFileNameOnly) {
  struct Case {
    const char* path;
    std::optional<std::string> fixed;
  } cases[] = {
      {"DATA1", "DATA1.DAT"},
      {"DATA1.TXT", "DATA1.DAT"},
      {"DATA1.", "DATA1.DAT"},
      {"a.b.c", "a.DAT"},
      {"/home/u/my.maps/obs", "/home/u/my.maps/obs.DAT"},
      {"/home/u/my.maps/obs.old.dat", "/home/u/my.maps/obs.DAT"},
      {"/x/.hidden", std::nullopt},
      {".DAT", std::nullopt},
      {"/x/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FixExtension(c.path, ".DAT"), c.fixed) << c.path;
  EXPECT_EQ(FixExtension("/maps/0215.map", ".CNT"), "/maps/0215.CNT");
}

}  // namespace
}  // namespace soraz
