// Whole-file reading and saving for the file commands. Every file the user
// picks may be missing, unreadable or unwritable; these answer with a message
// the command can show, and a failed save never harms the file already there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace soraz {

// A problem with a file, in plain Japanese for the user. It names the
// problem, not the file: the command that shows it adds the file name.
struct FileError {
  std::string message;
};

// Every byte of the file.
std::variant<std::string, FileError> ReadWholeFile(const std::string& path);

// Replaces the file at `path` by `bytes` all at once: the bytes go to a
// temporary file beside the target, reach the disk, and only then take the
// target's name. On any failure the temporary file is removed and an existing
// target keeps its old bytes. A write-protected target is refused, not
// replaced, also when the program runs as root; a replaced file keeps its
// permissions and, where the program may set them, its owner and group; a
// symbolic link is followed, so the file it names is replaced. A target that
// is not a plain file keeps its place, as with cp: a character device (a
// terminal, /dev/null) or a named pipe that a program reads is written
// through; a pipe no one reads, a disk device and a socket are refused.
std::optional<FileError> SaveAtomically(const std::string& path, std::string_view bytes);

// SaveAtomically for several files that belong together (a picture and its
// drawing, a map and its isobar file): either all of them are replaced or
// none. Prepare writes each file to its own temporary file beside its target
// and brings it to the disk; Commit then gives every one its target's name.
// A failure in either phase, or the end of the object before Commit, removes
// only the temporary files it made and leaves every target as it was.
class TwoPhaseSave {
 public:
  TwoPhaseSave() = default;
  ~TwoPhaseSave();
  TwoPhaseSave(const TwoPhaseSave&) = delete;
  TwoPhaseSave& operator=(const TwoPhaseSave&) = delete;

  // The same guards as SaveAtomically, and a file may be prepared only once:
  // two outputs into one file would leave only the second.
  std::optional<FileError> Prepare(const std::string& path, std::string_view bytes);
  // The same with the bytes of the plain file `source`, streamed, not held
  // (a recording of an hour); the source is left as it is.
  std::optional<FileError> PrepareCopy(const std::string& path, const std::string& source);

  // On failure FailedPath() names the file (as given to Prepare) that could
  // not take its name.
  std::optional<FileError> Commit();
  const std::string& FailedPath() const { return failed_path_; }

 private:
  struct Entry {
    std::string path;    // as given
    std::string target;  // the file that takes the bytes, a link followed
    std::string temp;    // the prepared bytes, beside the target
    std::string backup;  // the old file under a second name while committing
    std::string identity;
    bool existed;
    bool in_place;      // a device or a pipe, written through at the commit
    int through;        // its descriptor until then
    std::string bytes;  // what goes through it
  };
  void Discard();
  // Takes back the renames of these entries after a later step failed.
  void PutBack(const std::vector<std::size_t>& done_ones);

  std::vector<Entry> entries_;
  std::string failed_path_;
};

// The extension rule of the save commands, on the file name only (a "." in a
// directory name does not cut the path): a name without "." gets `extension`
// appended; otherwise everything from the name's first "." is replaced by it.
// A name that begins with "." (or is empty) gives nullopt: the command then
// stops without a message. Paths use "/".
std::optional<std::string> FixExtension(const std::string& path, std::string_view extension);

}  // namespace soraz
