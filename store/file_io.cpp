#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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

// Makes the temporary file beside `target`, created afresh so that nothing
// of another file is ever reused.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp_path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
  std::string target = path;
  // Renaming over a link would replace the link by a plain file; the user
  // meant the file it names.
  struct stat link_info;
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }

  // A new file gets the usual permissions (umask applies to open); a file
  // that is replaced keeps its own.
  mode_t mode = 0666;
  struct stat info;
  bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) return SaveError(EISDIR);
    // rename() would happily replace a write-protected file; the user
    // protected it so that it is not overwritten.
    if (::access(target.c_str(), W_OK) != 0) return FileError{"ファイルが書きこみ禁止になっています。"};
    mode = info.st_mode & 07777;
  }

  std::string temp_path;
  Descriptor fd(CreateTemporary(target, mode, temp_path));
  if (fd.get() < 0) return SaveError(errno);
  auto fail = [&temp_path](int error) {
    ::unlink(temp_path.c_str());
    return std::optional<FileError>(SaveError(error));
  };
  if (exists && ::fchmod(fd.get(), mode) != 0) return fail(errno);
  if (!WriteAll(fd.get(), bytes)) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (!fd.Close()) return fail(errno);
  if (::rename(temp_path.c_str(), target.c_str()) != 0) return fail(errno);

  // The new name itself reaches the disk with the directory; a failure here
  // leaves a complete file in place, so it is not reported.
  Descriptor dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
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
