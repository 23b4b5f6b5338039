// Where in the broadcast a position of a recording lies. The bulletin always
// reads its three parts in the same order, so the listener marks each part's
// start with one key while listening, and a position's part is the last mark
// at or before it. The marks are kept in a small Shift-JIS text file beside
// the recording, one line "<milliseconds> <part name>" each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"

namespace soraz {

enum class Section { Stations, Ships, Fishery };

// The names shown in the window and written to the file: the captions of the
// entry windows the parts are taken down in.
inline constexpr std::array<std::string_view, 3> kSectionNames = {"各地の天気", "船舶の報告", "漁業気象"};

inline std::string_view SectionName(Section s) { return kSectionNames[static_cast<int>(s)]; }

struct SectionMark {
  int64_t position_ms;
  Section section;
  bool operator==(const SectionMark&) const = default;
};

// At most one mark a part, in order of position.
using SectionMarks = std::vector<SectionMark>;

// The part a position lies in; nullopt before the first mark.
std::optional<Section> SectionAt(const SectionMarks& marks, int64_t position_ms);

// What the mark key does at a position: the part after the one the position
// lies in starts there (the first part before any mark; the last part stays
// the last). A part marked again moves, so a mark set too early or too late
// is put right by marking it once more at the right place.
Section MarkNextSection(SectionMarks& marks, int64_t position_ms);

// What the mark key would do at a position, asked before doing it: the part
// that starts there, and where that part starts now if it has a mark.
struct MarkProposal {
  Section section;
  std::optional<int64_t> moves_from_ms;
};
MarkProposal ProposeMark(const SectionMarks& marks, int64_t position_ms);
// `section` starts at `position_ms`: its earlier mark, and a mark exactly
// there, give way.
void PlaceMark(SectionMarks& marks, int64_t position_ms, Section section);

// The marks file of a recording: the recording's name with everything from
// its first "." replaced by ".marks.txt"; nullopt for a name that begins
// with ".".
std::optional<std::string> MarksPathFor(const std::string& recording_path);

// The file's bytes (Shift-JIS, CR LF after each line).
std::string WriteMarks(const SectionMarks& marks);

// The marks of a file, or what is wrong with it; a file that is wrong
// anywhere gives no marks at all.
std::variant<SectionMarks, FileError> ReadMarks(std::string_view bytes);

}  // namespace soraz
