#include "store/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <vector>

namespace soraz {

namespace {

// Far beyond any file of the program (an observation file is a few
// kilobytes, a satellite picture well under a megabyte).
constexpr off_t kMaxReadBytes = 64 << 20;

FileError ReadError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {"ファイルが見つかりません。"};
    case EACCES:
    case EPERM:
      return {"ファイルを読む権限がありません。"};
    case EISDIR:
      return {"フォルダーです。ファイルを選んでください。"};
    default:
      return {"ファイルを読みこめませんでした。"};
  }
}

FileError SaveError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {"保存先のフォルダーが見つかりません。"};
    case EACCES:
    case EPERM:
      return {"保存先に書きこむ権限がありません。"};
    case EROFS:
      return {"保存先は書きこみ禁止です。"};
    case ENOSPC:
    case EDQUOT:
      return {"ディスクの空きが足りません。"};
    case EISDIR:
      return {"同じ名前のフォルダーがあります。"};
    case ENAMETOOLONG:
      // Also when only the temporary name beside the file is too long.
      return {"ファイル名が長すぎます。"};
    case EPIPE:
      return {"名前付きパイプの読み手が途中でいなくなりました。"};
    case ENXIO:
      // A device whose driver is not there, or a pipe no one reads.
      return {"保存先の装置が使えません。"};
    default:
      return {"ファイルを保存できませんでした。"};
  }
}

// Closes a descriptor whatever happens on the way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closing is where a network file system reports a failed write.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string TemporaryName(const std::string& target) {
  // Shared by every thread that saves (the browser module, a renderer's
  // threads): two saves beside one target must never pick the same name.
  static std::atomic<unsigned> counter = 0;
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Makes the temporary file beside `target`, created afresh so that nothing
// of another file is ever reused.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp_path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = TemporaryName(target);
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A second name for the old file while several files are committed, so that
// a rename that fails can put the ones before it back. Empty where the file
// system has no hard links: the commit then goes on without the way back.
std::string LinkBackup(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target);
    if (::link(target.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  return "";
}

// The file a save to `path` replaces.
std::string TargetOf(const std::string& path) {
  // Renaming over a link would replace the link by a plain file; the user
  // meant the file it names.
  struct stat link_info;
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

// What makes two targets one file: the same file on the disk (a hard link, a
// path spelled another way), or for a new file the same name in the same
// folder.
std::string IdentityOf(const std::string& target) {
  struct stat info;
  if (::stat(target.c_str(), &info) == 0)
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  char folder[PATH_MAX];
  if (::realpath(DirectoryOf(target).c_str(), folder) == nullptr) return "name " + target;
  return "name " + std::string(folder) + target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/'));
}

// The replaced file stays its owner's and its group's, as it would when
// written in place. Only root may give a file to another user and a user
// only to his own groups; where that is not allowed the new file is the
// saver's, as a copy would be, and the save goes on.
void KeepOwner(int fd, const struct stat& info) {
  if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno == EPERM)
    (void)!::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
}

// Writes to a pipe whose reader may go away. Without a reader the write
// would end the whole program with SIGPIPE; it is held back for the write
// and swallowed, so that the save fails with EPIPE instead.
bool WriteAllHoldingPipeSignal(int fd, std::string_view bytes) {
#ifdef __EMSCRIPTEN__
  return WriteAll(fd, bytes);
#else
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const bool written = WriteAll(fd, bytes);
  const int error = errno;
  if (!written && error == EPIPE && !was_pending) {
    const struct timespec now {};
    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return written;
#endif
}

// A target that is not a plain file keeps being what it is, as with cp: a
// character device (a terminal, /dev/null) and a named pipe are written
// through, in place, and nothing takes their name. A disk device is never
// the place of a map, and its bytes would be lost; a socket cannot be
// opened. Returns the descriptor to write through, or the refusal.
std::variant<int, FileError> OpenThrough(const std::string& target, const struct stat& info) {
  if (S_ISBLK(info.st_mode)) return FileError{"ディスク装置には保存できません。"};
  if (S_ISSOCK(info.st_mode)) return FileError{"ソケットには保存できません。"};
  if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) return FileError{"普通のファイルではないので保存できません。"};
  if ((info.st_mode & 0222) == 0) return FileError{"ファイルが書きこみ禁止になっています。"};
  // Not blocking: a pipe that no one reads would hang the program in open.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(info.st_mode))
      return FileError{"名前付きパイプを読んでいるプログラムがないので保存できません。"};
    return SaveError(errno);
  }
  // The reader is there; from now on the writes wait for it as cp's do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Writes `bytes` to a new temporary file beside `target` and brings it to
// the disk; the target is not touched. On success `temp_path` names the file.
// `write` puts the bytes into the temporary file's descriptor; false with
// errno set when it could not.
std::optional<FileError> WriteTemporary(const std::string& target, const std::function<bool(int)>& write, bool& existed,
                                        std::string& temp_path) {
  // A new file gets the usual permissions (umask applies to open); a file
  // that is replaced keeps its own.
  mode_t mode = 0666;
  struct stat info;
  existed = ::stat(target.c_str(), &info) == 0;
  if (existed) {
    if (S_ISDIR(info.st_mode)) return SaveError(EISDIR);
    // rename() would happily replace a write-protected file; the user
    // protected it so that it is not overwritten. Root passes access()
    // whatever the mode, so a file without any write permission counts as
    // protected too.
    if (::access(target.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)
      return FileError{"ファイルが書きこみ禁止になっています。"};
    mode = info.st_mode & 07777;
  }

  Descriptor fd(CreateTemporary(target, mode, temp_path));
  if (fd.get() < 0) return SaveError(errno);
  auto fail = [&temp_path](int error) {
    ::unlink(temp_path.c_str());
    temp_path.clear();
    return std::optional<FileError>(SaveError(error));
  };
  if (existed) {
    KeepOwner(fd.get(), info);
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(fd.get(), mode) != 0) return fail(errno);
  }
  if (!write(fd.get())) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (!fd.Close()) return fail(errno);
  return std::nullopt;
}

}  // namespace

std::variant<std::string, FileError> ReadWholeFile(const std::string& path) {
  // Non-blocking open: a named pipe or device picked by mistake must not
  // hang the program; only plain files are read.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return ReadError(errno);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return ReadError(errno);
  if (S_ISDIR(info.st_mode)) return ReadError(EISDIR);
  if (!S_ISREG(info.st_mode)) return FileError{"普通のファイルではないので読みこめません。"};
  if (info.st_size > kMaxReadBytes) return FileError{"ファイルが大きすぎます。"};
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadError(errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > static_cast<std::size_t>(kMaxReadBytes)) return FileError{"ファイルが大きすぎます。"};
  }
  return bytes;
}

std::optional<FileError> SaveAtomically(const std::string& path, std::string_view bytes) {
  TwoPhaseSave save;
  if (auto error = save.Prepare(path, bytes)) return error;
  return save.Commit();
}

TwoPhaseSave::~TwoPhaseSave() { Discard(); }

void TwoPhaseSave::Discard() {
  for (const Entry& e : entries_) {
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
    if (e.through >= 0) ::close(e.through);
  }
  entries_.clear();
}

void TwoPhaseSave::PutBack(const std::vector<std::size_t>& done_ones) {
  for (std::size_t j : done_ones) {
    Entry& done = entries_[j];
    // Bytes sent to a device or a pipe cannot be called back.
    if (done.in_place) continue;
    if (!done.backup.empty() && ::rename(done.backup.c_str(), done.target.c_str()) == 0)
      done.backup.clear();
    else if (!done.existed)
      ::unlink(done.target.c_str());
    // An old file without a second name cannot come back; the new one,
    // complete, is better than none.
  }
}

std::optional<FileError> TwoPhaseSave::Prepare(const std::string& path, std::string_view bytes) {
  Entry e{path, TargetOf(path), "", "", "", false, false, -1, ""};
  e.identity = IdentityOf(e.target);
  // Both would be renamed onto one name, and only the second would stay.
  for (const Entry& other : entries_)
    if (other.identity == e.identity) return FileError{"同じファイルに二度保存しようとしています。"};
  struct stat info;
  if (::stat(e.target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // Opened now, so that a refusal comes before any file is replaced;
    // written at the commit, with the others.
    auto opened = OpenThrough(e.target, info);
    if (auto* refused = std::get_if<FileError>(&opened)) return *refused;
    e.in_place = true;
    e.through = std::get<int>(opened);
    e.bytes = std::string(bytes);
    entries_.push_back(std::move(e));
    return std::nullopt;
  }
  if (auto error = WriteTemporary(
          e.target, [bytes](int fd) { return WriteAll(fd, bytes); }, e.existed, e.temp))
    return error;
  entries_.push_back(std::move(e));
  return std::nullopt;
}

std::optional<FileError> TwoPhaseSave::PrepareCopy(const std::string& path, const std::string& source) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return ReadError(errno);
  struct stat from;
  if (::fstat(in.get(), &from) != 0) return ReadError(errno);
  if (!S_ISREG(from.st_mode)) return FileError{"普通のファイルではないので読みこめません。"};
  Entry e{path, TargetOf(path), "", "", "", false, false, -1, ""};
  e.identity = IdentityOf(e.target);
  if (e.identity == IdentityOf(source)) return FileError{"同じファイルに二度保存しようとしています。"};
  for (const Entry& other : entries_)
    if (other.identity == e.identity) return FileError{"同じファイルに二度保存しようとしています。"};
  struct stat info;
  if (::stat(e.target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return FileError{"普通のファイルではないところには保存できません。"};
  // A piece at a time: a recording is too large to hold whole.
  const auto copy = [&in](int fd) {
    std::vector<char> buffer(1 << 16);
    while (true) {
      const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!WriteAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return false;
    }
  };
  if (auto error = WriteTemporary(e.target, copy, e.existed, e.temp)) return error;
  entries_.push_back(std::move(e));
  return std::nullopt;
}

std::optional<FileError> TwoPhaseSave::Commit() {
  failed_path_.clear();
  // A single rename either happens or leaves the old file; only a later
  // rename can fail after an earlier one replaced its file.
  if (entries_.size() > 1)
    for (Entry& e : entries_)
      if (e.existed && !e.in_place) e.backup = LinkBackup(e.target);
  // The renames first: they can still be taken back when a write through
  // to a device or a pipe fails, and those bytes cannot.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].in_place) order.push_back(i);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].in_place) order.push_back(i);
  for (std::size_t k = 0; k < order.size(); ++k) {
    Entry& e = entries_[order[k]];
    int error = 0;
    if (!e.in_place) {
      if (::rename(e.temp.c_str(), e.target.c_str()) == 0) {
        e.temp.clear();
        continue;
      }
      error = errno;
    } else {
      const int fd = e.through;
      e.through = -1;
      const bool written = WriteAllHoldingPipeSignal(fd, e.bytes);
      error = errno;
      if (::close(fd) == 0 && written) continue;
      if (written) error = errno;
    }
    failed_path_ = e.path;
    PutBack(std::vector<std::size_t>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k)));
    Discard();
    return SaveError(error);
  }
  for (Entry& e : entries_)
    if (!e.backup.empty()) ::unlink(e.backup.c_str());

  // The new names themselves reach the disk with their folders; a failure
  // here leaves complete files in place, so it is not reported.
  std::vector<std::string> folders;
  for (const Entry& e : entries_) {
    if (e.in_place) continue;
    std::string folder = DirectoryOf(e.target);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
  }
  entries_.clear();
  return std::nullopt;
}

std::optional<std::string> FixExtension(const std::string& path, std::string_view extension) {
  std::string::size_type name_start = path.rfind('/');
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  if (name_start >= path.size() || path[name_start] == '.') return std::nullopt;
  std::string::size_type dot = path.find('.', name_start);
  return path.substr(0, dot) + std::string(extension);
}

}  // namespace soraz
