// The ways a user may lay out the same bulletin text when pasting it: wrapped
// at any width, CR LF line ends, blanks after the punctuation, half-width
// katakana or full-width digits and letters, decomposed Unicode, Shift-JIS,
// a web page. None of them changes what the text says, so the reader must
// give the same entries and the same words on each sentence for every one;
// used by the table test of the reader and by its fuzz target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_text.h"
#include "store/text_rules.h"

namespace soraz::relaying {

inline std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto c = StrictCodePoint(utf8, i);
    if (!c) return {};
    out += *c;
  }
  return out;
}

inline std::string Encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

inline bool LineEnd(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A character that is plainly seen: a line may be broken before it, and a
// line holding one is no empty line, whatever the reader takes for a blank
// or for nothing.
inline bool PlainlySeen(char32_t c) {
  return c > 0x20 && !(c >= 0x7F && c <= 0xA0) && c != 0xAD && c != 0x061C && c != 0x180E &&
         !(c >= 0x2000 && c <= 0x206F) && c != 0x3000 && !(c >= 0xFE00 && c <= 0xFE0F) && c != 0xFEFF &&
         !(c >= 0xE000 && c <= 0xF8FF) && c < 0xE0000;
}

// Columns of a character on a terminal: two for the wide ones.
inline int Columns(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
  return wide ? 2 : 1;
}

// Broken into lines of at most `width` columns as an editor wraps: a break
// goes before a character that is seen, on a line that already holds one,
// so that wrapping never makes an empty line; the line ends become LF.
inline std::u32string Wrap(std::u32string_view text, int width) {
  std::u32string out;
  int column = 0;
  bool seen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (LineEnd(c)) {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      out += U'\n';
      column = 0;
      seen = false;
      continue;
    }
    if (column + Columns(c) > width && seen && PlainlySeen(c)) {
      out += U'\n';
      column = 0;
      seen = false;
    }
    out += c;
    column += Columns(c);
    seen = seen || PlainlySeen(c);
  }
  return out;
}

inline std::u32string CrLf(std::u32string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\n' && (i == 0 || text[i - 1] != U'\r')) out += U'\r';
    out += text[i];
  }
  return out;
}

inline std::u32string BlanksAfterPunctuation(std::u32string_view text, char32_t blank) {
  std::u32string out;
  for (char32_t c : text) {
    out += c;
    if (c == U'、' || c == U'。' || c == U',') out += blank;
  }
  return out;
}

// Full-width katakana and their voiced forms, with the half-width spelling.
constexpr std::u32string_view kFullKana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
constexpr std::u32string_view kVoiced = U"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ";
constexpr std::u32string_view kVoicedBase = U"カキクケコサシスセソタチツテトハヒフヘホウ";
constexpr std::u32string_view kSemiVoiced = U"パピプペポ";
constexpr std::u32string_view kSemiVoicedBase = U"ハヒフヘホ";
constexpr std::u32string_view kHiraganaVoiced = U"がぎぐげござじずぜぞだぢづでどばびぶべぼ";
constexpr std::u32string_view kHiraganaVoicedBase = U"かきくけこさしすせそたちつてとはひふへほ";
constexpr std::u32string_view kHiraganaSemiVoiced = U"ぱぴぷぺぽ";
constexpr std::u32string_view kHiraganaSemiVoicedBase = U"はひふへほ";

inline char32_t HalfOf(char32_t c) {
  const std::size_t at = kFullKana.find(c);
  return at == std::u32string_view::npos ? 0 : static_cast<char32_t>(0xFF66 + at);
}

// Katakana and the kana punctuation in half width, digits in full width: as
// a Shift-JIS text of an older system has them.
inline std::u32string HalfWidthKana(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text) {
    if (const char32_t h = HalfOf(c)) {
      out += h;
    } else if (std::size_t v = kVoiced.find(c); v != std::u32string_view::npos) {
      out += HalfOf(kVoicedBase[v]);
      out += 0xFF9E;
    } else if (std::size_t p = kSemiVoiced.find(c); p != std::u32string_view::npos) {
      out += HalfOf(kSemiVoicedBase[p]);
      out += 0xFF9F;
    } else if (c == U'、') {
      out += 0xFF64;
    } else if (c == U'。') {
      out += 0xFF61;
    } else if (c == U'・') {
      out += 0xFF65;
    } else if (c >= U'0' && c <= U'9') {
      out += c + 0xFEE0;
    } else {
      out += c;
    }
  }
  return out;
}

// Digits, letters and signs in full width.
inline std::u32string FullWidthAscii(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text) out += c >= 0x21 && c <= 0x7E ? c + 0xFEE0 : c;
  return out;
}

// Voiced kana as a base and a combining mark (NFD).
inline std::u32string Decomposed(std::u32string_view text) {
  const std::pair<std::u32string_view, std::u32string_view> kPairs[] = {{kVoiced, kVoicedBase},
                                                                        {kHiraganaVoiced, kHiraganaVoicedBase},
                                                                        {kSemiVoiced, kSemiVoicedBase},
                                                                        {kHiraganaSemiVoiced, kHiraganaSemiVoicedBase}};
  std::u32string out;
  for (char32_t c : text) {
    bool done = false;
    for (std::size_t k = 0; k < std::size(kPairs) && !done; ++k)
      if (std::size_t at = kPairs[k].first.find(c); at != std::u32string_view::npos) {
        out += kPairs[k].second[at];
        out += k < 2 ? 0x3099 : 0x309A;
        done = true;
      }
    if (!done) out += c;
  }
  return out;
}

// As a web page shows it: paragraphs for the runs of lines between empty
// lines, <br> between their lines, the blanks as "&nbsp;", the signs as
// character references.
inline std::string WebPage(std::u32string_view text) {
  std::string out = "<html><body>\n<div class=\"bulletin\">\n<p>";
  bool line_empty = true, paragraph_open = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;  // the page's own line end
    if (c == U'\n') {
      if (line_empty) {
        if (paragraph_open) out += "</p>\n";
        paragraph_open = false;
      } else {
        out += "<br>\n";
      }
      line_empty = true;
      continue;
    }
    if (!paragraph_open) {
      out += "<p>";
      paragraph_open = true;
    }
    line_empty = false;
    if (c == U' ')
      out += "&nbsp;";
    else if (c == U'&')
      out += "&amp;";
    else if (c == U'<')
      out += "&lt;";
    else if (c == U'>')
      out += "&gt;";
    else if (c == U'。')
      out += "&#12290;";
    else
      AppendUtf8(out, c);
  }
  if (paragraph_open) out += "</p>";
  return out + "\n</div>\n</body></html>\n";
}

// The text in Shift-JIS, when every character of it has a Shift-JIS form
// that reads back as itself and the bytes are not UTF-8 of something else.
inline std::optional<std::string> ShiftJis(std::u32string_view text) {
  const std::string utf8 = Encode(text);
  auto sjis = ToShiftJis(utf8);
  if (!sjis || FromShiftJis(*sjis) != utf8) return std::nullopt;
  if (*sjis != utf8 && !Decode(*sjis).empty()) return std::nullopt;
  return sjis;
}

struct Layout {
  std::string name;
  std::optional<std::string> bytes;  // nullopt when the text cannot be laid out so
};

// Every layout of a UTF-8 text (line ends LF or CR LF), each alone and in the
// combinations a user meets: a half-width or decomposed text wrapped, a
// wrapped text in Shift-JIS with CR LF, a wrapped web page.
inline std::vector<Layout> Layouts(std::string_view utf8, const std::vector<int>& widths) {
  const std::u32string text = Decode(utf8);
  std::vector<Layout> out;
  auto add = [&out](std::string name, const std::u32string& t) { out.push_back({std::move(name), Encode(t)}); };
  add("CR LF", CrLf(text));
  add("blanks after punctuation", BlanksAfterPunctuation(text, U' '));
  add("full-width blanks after punctuation", BlanksAfterPunctuation(text, U'　'));
  add("half-width kana", HalfWidthKana(text));
  add("full-width ASCII", FullWidthAscii(text));
  add("decomposed", Decomposed(text));
  out.push_back({"Shift-JIS", ShiftJis(text)});
  out.push_back({"web page", WebPage(text)});
  for (int w : widths) {
    const std::string at = " at " + std::to_string(w);
    add("wrapped" + at, Wrap(text, w));
    add("half-width kana wrapped" + at, Wrap(HalfWidthKana(text), w));
    add("decomposed wrapped" + at, Wrap(Decomposed(text), w));
    add("blanks after punctuation wrapped" + at, Wrap(BlanksAfterPunctuation(text, U'　'), w));
    out.push_back(
        {"half-width kana wrapped in Shift-JIS with CR LF" + at, ShiftJis(CrLf(Wrap(HalfWidthKana(text), w)))});
    out.push_back({"web page wrapped" + at, WebPage(Wrap(text, w))});
  }
  return out;
}

// What the reading gives, without the line numbers, which the layout moves:
// the entries, and each sentence as read with the words on it.
inline std::string Reading(const BulletinText& t) {
  std::string out;
  for (const BulletinStation& s : t.stations)
    out += "station " + std::to_string(s.index) + (s.no_report ? " none" : "") + " " + std::to_string(s.direction) +
           " " + std::to_string(s.force) + " " + std::to_string(s.weather) + " " + std::to_string(s.pressure) + " " +
           std::to_string(s.temperature) + "\n";
  for (const BulletinShip& s : t.ships)
    out += "ship " + std::to_string(s.latitude) + " " + std::to_string(s.longitude) + " " +
           std::to_string(s.direction) + " " + std::to_string(s.force) + " " + std::to_string(s.weather) + " " +
           std::to_string(s.pressure) + "\n";
  for (const BulletinItem& i : t.items)
    out += "item " + i.kind + " " + i.marker + " " + std::to_string(i.latitude) + " " + std::to_string(i.longitude) +
           " " + std::to_string(i.pressure) + "\n";
  for (const SentenceNote& n : t.sentences) out += (n.used ? "used " : "") + n.sentence + "\n  " + n.done + "\n";
  return out;
}

}  // namespace soraz::relaying
