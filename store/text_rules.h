// Number and text rules shared by every window, file and drawing routine.
//
// Inside the program all text is UTF-8; files are Shift-JIS (code page 932).
// Column widths everywhere count Shift-JIS bytes, so a full-width character
// takes two columns and a half-width katakana one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soraz {

// The short form of a number: one leading blank when not negative, a minus
// sign otherwise, no leading zero before the point (one half is " .5"), at
// most 7 significant digits.
std::string ShortNumber(double value);

// A number as a list item in a file: the short form and one trailing blank.
std::string ListItem(double value);

// The lenient leading-number parse: blanks skipped, the leading number taken,
// anything after it ignored; empty or non-numeric text gives 0.
double LeadingNumber(std::string_view text);

// Nearest integer, halves to the even neighbour; saturates at the 32-bit range.
int32_t RoundHalfEven(double value);

// LeadingNumber followed by RoundHalfEven.
int32_t LeadingInteger(std::string_view text);

// Byte width of a UTF-8 text once written in Shift-JIS.
int SjisWidth(std::string_view utf8);

// Left-aligned in `width` Shift-JIS columns (blanks after); never cut.
std::string PadRight(std::string_view utf8, int width);
// Right-aligned in `width` Shift-JIS columns (blanks in front); never cut.
std::string PadLeft(std::string_view utf8, int width);
// A number's short form right-aligned in a column.
std::string NumberColumn(double value, int width);

// The code point of a strict UTF-8 sequence at `i` (no overlong forms, no
// surrogates, nothing past U+10FFFF), advancing `i`; nullopt when malformed
// or cut short.
std::optional<char32_t> StrictCodePoint(std::string_view s, std::size_t& i);
// `cp` appended to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Conversions between UTF-8 and Shift-JIS (CP932); nullopt when the text
// holds something the other side cannot represent.
std::optional<std::string> ToShiftJis(std::string_view utf8);
std::optional<std::string> FromShiftJis(std::string_view sjis);

// ASCII blanks and tabs removed from both ends (a full-width blank is text).
std::string Trim(std::string_view utf8);

// True when `text` ends with `suffix`.
bool EndsWith(std::string_view text, std::string_view suffix);

}  // namespace soraz
