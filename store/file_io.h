// Whole-file reading and saving for the file commands. Every file the user
// picks may be missing, unreadable or unwritable; these answer with a message
// the command can show, and a failed save never harms the file already there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
// replaced; a symbolic link is followed, so the file it names is replaced.
std::optional<FileError> SaveAtomically(const std::string& path, std::string_view bytes);

// The extension rule of the save commands, on the file name only (a "." in a
// directory name does not cut the path): a name without "." gets `extension`
// appended; otherwise everything from the name's first "." is replaced by it.
// A name that begins with "." (or is empty) gives nullopt: the command then
// stops without a message. Paths use "/".
std::optional<std::string> FixExtension(const std::string& path, std::string_view extension);

}  // namespace soraz
