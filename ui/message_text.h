// The text of messages: file names in corner brackets and lines joined with
// CR LF, as every message and help text of the program is written.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace soraz {

// A file named in a message: 「path」.
inline std::string Quoted(const std::string& path) { return "「" + path + "」"; }

// Text lines joined by CR LF; with trailing_break the last line ends with
// one too (the help texts end every line).
inline std::string JoinLines(std::span<const std::string_view> lines, bool trailing_break = false) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  if (trailing_break) text += "\r\n";
  return text;
}

inline std::string JoinLines(std::initializer_list<std::string_view> lines, bool trailing_break = false) {
  return JoinLines(std::span<const std::string_view>(lines.begin(), lines.size()), trailing_break);
}

}  // namespace soraz
