// The characters of a bulletin text: its bytes as Shift-JIS or UTF-8, a web
// page's markup taken out, the layout's blanks and line ends made plain, and
// a sentence's characters folded for matching once its layout is out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace soraz::reader {

bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp);

// Characters that take no room and carry nothing a bulletin says.
bool Invisible(char32_t c);

// Where a page's tags break the line or end a paragraph. They are not line
// breaks of the file, whose line numbers the review gives, so they stand in
// the text as two characters of the private use area.
inline constexpr char32_t kTagLineBreak = 0xE000;
inline constexpr char32_t kTagParagraph = 0xE001;

// The words of a text copied from a web page: tags out (a <br> a
// kTagLineBreak, a paragraph's end a kTagParagraph), comments and scripts
// out, character references to their characters.
std::string WithoutMarkup(std::string_view s);

// The characters as the layout is taken out of them: every kind of blank a
// blank, every kind of line end a line break, what takes no room gone, the
// half-width full stop a full stop. Nothing else is folded yet.
std::u32string LayoutCharacters(std::string_view utf8);

// A sentence folded for matching, once its line breaks and blanks are out:
// full-width digits, letters and signs to ASCII, half-width katakana to
// full width, a sound mark (half-width or combining) joined to its kana.
std::u32string FoldCharacters(std::u32string_view text);

std::string Utf8Of(std::u32string_view s);

// The text of the file after LayoutCharacters, or nullopt when it is no
// text: not UTF-8 and not Shift-JIS, or holding control characters that no
// text file has.
std::optional<std::u32string> TextOf(std::string_view bytes);

}  // namespace soraz::reader
