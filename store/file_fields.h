// Pieces the observation file and the isobar file share: the integer text of
// their number columns and list items, and their reading model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soraz {

// Every number in these files is a 32-bit integer, written in full (the
// seven-digit short form of reals would silently change large values): one
// leading blank when not negative, a minus sign otherwise.
std::string IntegerText(int64_t value);
// As a list item: the integer text and one trailing blank.
std::string IntegerItem(int64_t value);
// Right-aligned in a column of `width` bytes; never cut.
std::string IntegerColumn(int64_t value, int width);

// Line end of every line written.
inline constexpr std::string_view kLineEnd = "\r\n";

// The reading model: a field ends at a comma or at a line end, blanks and
// tabs around it are dropped, and an empty line is one empty field. Lines end
// at CR LF, LF or a lone CR; a last line without a line end still counts, and
// the line end after the last line adds nothing.
class FieldStream {
 public:
  explicit FieldStream(std::string_view utf8_text);

  // The next field, or nullopt once the text has ended.
  std::optional<std::string> Next();

 private:
  std::vector<std::string> fields_;
  std::size_t next_ = 0;
};

// The Shift-JIS bytes of a file's text. A character that Shift-JIS cannot
// hold (none comes from the entry windows or the station table) becomes "?"
// rather than costing the user the whole save.
std::string ShiftJisForFile(std::string_view utf8);

// A count must be a number and nothing else (blanks aside): a count misread
// as 0 would silently drop a whole section. nullopt when it is not.
std::optional<int32_t> CountValue(std::string_view field);

}  // namespace soraz
