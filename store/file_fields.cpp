/*
 * Turns integers into signed text and whole texts into Shift-JIS for writing, and splits a text
 * that is read into trimmed fields. The FieldStream constructor does all the splitting at once,
 * and Next only hands the fields out in order; CountValue tests whether a field is a plain number.
 */
#include "store/file_fields.h"

#include "store/text_rules.h"

namespace soraz {

// Taking 64 bits leaves room to negate the lowest 32-bit integer, -2147483648.
std::string IntegerText(int64_t value) { return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value); }

std::string IntegerItem(int64_t value) { return IntegerText(value) + " "; }

std::string IntegerColumn(int64_t value, int width) { return PadLeft(IntegerText(value), width); }

FieldStream::FieldStream(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Splitting "" at commas gives one empty piece: the empty line's field.
    std::size_t start = 0;
    while (true) {
      std::size_t comma = line.find(',', start);
      // The piece is stored before the test for a further comma, so "a," gives "a" and an empty
      // field.
      fields_.push_back(
          Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
    // CR LF counts as one line end; otherwise the LF would add an empty field.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

std::optional<std::string> FieldStream::Next() {
  if (next_ >= fields_.size()) return std::nullopt;
  return fields_[next_++];
}

std::string ShiftJisForFile(std::string_view utf8) {
  if (auto whole = ToShiftJis(utf8)) return *whole;
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // A byte that cannot start a UTF-8 character gets length 1, so the loop still moves on.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    auto one = ToShiftJis(utf8.substr(i, length));
    out += one ? *one : std::string("?");
    i += length;
  }
  return out;
}

std::optional<int32_t> CountValue(std::string_view field) {
  std::string text = Trim(field);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  }
  // "4." and ".5" pass; a lone sign, "12a" and an empty field do not.
  if (!digits || i != text.size()) return std::nullopt;
  return LeadingInteger(text);
}

}  // namespace soraz
