/*
 * Turns a moment in a recording into a part of the bulletin, and carries the marks to and from
 * text. The mark key works in two halves: ProposeMark finds which part would start at the position
 * without changing anything, and PlaceMark then edits the list, so a caller can ask before acting.
 * SectionAt takes the last mark that matches, so the list has to stay sorted by position;
 * PlaceMark and ReadMarks both sort before they finish.
 */
#include "store/broadcast_marks.h"

#include <algorithm>
#include <charconv>

#include "store/text_rules.h"

namespace soraz {

std::optional<Section> SectionAt(const SectionMarks& marks, int64_t position_ms) {
  std::optional<Section> at;
  for (const SectionMark& m : marks)
    if (m.position_ms <= position_ms) at = m.section;
  return at;
}

MarkProposal ProposeMark(const SectionMarks& marks, int64_t position_ms) {
  const std::optional<Section> current = SectionAt(marks, position_ms);
  Section next = Section::Stations;
  // With Stations at 0 and Ships at 600000, the key at 700000 gives Fishery with nothing to move;
  // at 500000 the current part is Stations, so Ships is proposed again and moves_from_ms is
  // 600000.
  if (current)
    next = *current == Section::Fishery ? Section::Fishery : static_cast<Section>(static_cast<int>(*current) + 1);
  MarkProposal proposal{next, std::nullopt};
  for (const SectionMark& m : marks)
    if (m.section == next) proposal.moves_from_ms = m.position_ms;
  return proposal;
}

void PlaceMark(SectionMarks& marks, int64_t position_ms, Section section) {
  // A mark exactly here is the one being replaced: two parts cannot start at
  // the same moment.
  std::erase_if(marks, [&](const SectionMark& m) { return m.section == section || m.position_ms == position_ms; });
  marks.push_back({position_ms, section});
  std::sort(marks.begin(), marks.end(),
            [](const SectionMark& a, const SectionMark& b) { return a.position_ms < b.position_ms; });
}

Section MarkNextSection(SectionMarks& marks, int64_t position_ms) {
  const Section next = ProposeMark(marks, position_ms).section;
  PlaceMark(marks, position_ms, next);
  return next;
}

std::optional<std::string> MarksPathFor(const std::string& recording_path) {
  return FixExtension(recording_path, ".marks.txt");
}

std::string WriteMarks(const SectionMarks& marks) {
  std::string text;
  for (const SectionMark& m : marks) {
    text += std::to_string(m.position_ms);
    text += ' ';
    text += SectionName(m.section);
    text += "\r\n";
  }
  // The names are fixed Japanese texts that Shift-JIS always holds.
  return ToShiftJis(text).value_or(std::string());
}

std::variant<SectionMarks, FileError> ReadMarks(std::string_view bytes) {
  const std::optional<std::string> text = FromShiftJis(bytes);
  if (!text) return FileError{"Shift-JIS の文字として読めないところがあります。"};
  SectionMarks marks;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;
    // from_chars takes no leading blank and leaves ms at -1 when it finds no number; `after` stays
    // inside the line either way, so the name can be cut out before the result is checked.
    int64_t ms = -1;
    const auto [after, ec] = std::from_chars(line.data(), line.data() + line.size(), ms);
    const std::string name = Trim(std::string_view(after, line.data() + line.size() - after));
    const auto known = std::find(kSectionNames.begin(), kSectionNames.end(), name);
    // The end test has to come before *after, which would otherwise read past the line when
    // nothing follows the number.
    if (ec != std::errc() || ms < 0 || after == line.data() + line.size() || *after != ' ' ||
        known == kSectionNames.end())
      return FileError{"区切りの行「" + std::string(line) + "」が読めません。"};
    const Section section = static_cast<Section>(known - kSectionNames.begin());
    if (std::any_of(marks.begin(), marks.end(), [&](const SectionMark& m) { return m.section == section; }))
      return FileError{"「" + name + "」の区切りが二つあります。"};
    marks.push_back({ms, section});
  }
  // The lines may stand in any order in the file, but SectionAt needs them by position.
  std::sort(marks.begin(), marks.end(),
            [](const SectionMark& a, const SectionMark& b) { return a.position_ms < b.position_ms; });
  return marks;
}

}  // namespace soraz
