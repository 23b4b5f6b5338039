// Names of the satellite picture files: the plane files of a beta set, the
// BMP a conversion writes, and the files a deletion removes.
//
// The pictures come from Windows machines, where "SAT.B1" and "sat.b1" name
// the same file; the names the program forms are therefore looked up
// ignoring letter case before they are read, replaced or deleted.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace soraz {

// `path` when a file (or anything else) of that name exists; otherwise the
// one entry of the same folder whose name differs from it only in ASCII
// letter case; otherwise (none, or several) `path` unchanged.
std::string ExistingNameIgnoringCase(const std::string& path);

// `path` with the last `count` characters of its file name replaced by
// `replacement`; nullopt when the file name has fewer characters. A folder
// name is never cut.
std::optional<std::string> ReplaceNameEnd(const std::string& path, int count, std::string_view replacement);

// The four files of a beta set for deletion, in the order they are deleted:
// ".R1", ".G1", ".B1", ".E1", each by the extension rule of the save
// commands (everything from the file name's first "." replaced, appended
// when there is none). nullopt when the file name begins with ".".
std::optional<std::array<std::string, 4>> BetaSetFiles(const std::string& chosen);

// Deletes one plain file (a folder of that name is refused); false on
// failure.
bool DeleteFile(const std::string& path);

}  // namespace soraz
