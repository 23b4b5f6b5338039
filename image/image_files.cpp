/*
 * Forms and resolves file names as plain strings, and deletes single files. The name helpers
 * change only what follows the last "/", and they report trouble through their result: the path
 * unchanged, or nullopt. Forming a name does not look at the disk, so matching its letter case to
 * an existing file is a separate call.
 */
#include "image/image_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "store/file_io.h"

namespace soraz {

namespace {

namespace fs = std::filesystem;

// Bytes of UTF-8 Japanese lie outside A to Z and pass unchanged, so they must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::size_t NameStart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string ExistingNameIgnoringCase(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  if (fs::exists(fs::symlink_status(path, error))) return path;
  const std::size_t name_start = NameStart(path);
  const std::string folder = name_start == 0 ? "." : path.substr(0, name_start);
  const std::string_view name = std::string_view(path).substr(name_start);
  if (name.empty()) return path;
  std::string found;
  int matches = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualIgnoringCase(entry, name)) {
      found = entry;
      ++matches;
    }
  }
  // With both "SAT.B1" and "Sat.b1" present, a request for "sat.b1" is ambiguous, so neither is
  // picked.
  if (error || matches != 1) return path;
  return path.substr(0, name_start) + found;
}

std::optional<std::string> ReplaceNameEnd(const std::string& path, int count, std::string_view replacement) {
  const std::size_t name_start = NameStart(path);
  std::size_t end = path.size();
  // Characters, not bytes: a name may end in Japanese.
  for (int i = 0; i < count; ++i) {
    if (end <= name_start) return std::nullopt;
    // Continuation bytes look like 10xxxxxx; stepping over them drops a three-byte character as
    // one. With count 2 and "BMP", "SAT.B1" becomes "SAT.BMP".
    do {
      --end;
    } while (end > name_start && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80);
  }
  return path.substr(0, end) + std::string(replacement);
}

std::optional<std::array<std::string, 4>> BetaSetFiles(const std::string& chosen) {
  static constexpr std::array<std::string_view, 4> kExtensions = {".R1", ".G1", ".B1", ".E1"};
  std::array<std::string, 4> files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::optional<std::string> name = FixExtension(chosen, kExtensions[i]);
    // One name that cannot be formed voids the whole set, so no partial list is returned.
    if (!name) return std::nullopt;
    files[i] = *name;
  }
  return files;
}

// A symbolic link is removed itself, not its target; a missing file gives false.
bool DeleteFile(const std::string& path) {
  // unlink, not remove(): remove() would take an empty folder of that name.
  return ::unlink(path.c_str()) == 0;
}

}  // namespace soraz
