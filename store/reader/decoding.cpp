#include "store/reader/decoding.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "store/bulletin_text.h"
#include "store/text_rules.h"

namespace soraz::reader {

bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
  const std::optional<char32_t> c = StrictCodePoint(s, i);
  if (c) cp = *c;
  return c.has_value();
}

// Characters that take no room and carry nothing a bulletin says: the
// soft hyphen, zero-width blanks and joiners, direction marks, the word
// joiner, the byte-order mark and variation selectors.
bool Invisible(char32_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF);
}

namespace {

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  char32_t cp;
  while (i < s.size())
    if (!NextCodePoint(s, i, cp)) return false;
  return true;
}

// Half-width katakana U+FF66..U+FF9D in full width.
constexpr std::u32string_view kHalfKana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

bool Voiceable(char32_t c) {
  return (c >= U'カ' && c <= U'ト' && c != U'ッ' &&
          ((c <= U'チ' && (c - U'カ') % 2 == 0) || c == U'ツ' || c == U'テ' || c == U'ト')) ||
         (c >= U'ハ' && c <= U'ホ' && (c - U'ハ') % 3 == 0);
}

static_assert(kHalfKana.size() == 0xFF9D - 0xFF66 + 1);

// The sound mark after a kana as one character with it: the half-width
// marks of Shift-JIS texts and the combining marks of decomposed Unicode
// (as some systems paste). 0 when the kana takes no such mark.
char32_t WithMark(char32_t kana, bool semi_voiced) {
  const bool hiragana = kana >= U'ぁ' && kana <= U'ゖ';
  const char32_t k = hiragana ? kana + (U'ァ' - U'ぁ') : kana;
  char32_t r = 0;
  if (semi_voiced) {
    if (k >= U'ハ' && k <= U'ホ' && (k - U'ハ') % 3 == 0) r = k + 2;
  } else if (k == U'ウ') {
    r = U'ヴ';
  } else if (Voiceable(k)) {
    r = k + 1;
  } else if (!hiragana && k >= U'ワ' && k <= U'ヲ' && k != U'ン') {
    r = U'ヷ' + (k - U'ワ');
  }
  if (r == 0 || !hiragana) return r;
  return r == U'ヴ' ? U'ゔ' : r - (U'ァ' - U'ぁ');
}

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The value of a digit of a numeric reference, or -1 for none.
int DigitValue(char d, bool hex) {
  if (d >= '0' && d <= '9') return d - '0';
  if (hex && d >= 'a' && d <= 'f') return d - 'a' + 10;
  if (hex && d >= 'A' && d <= 'F') return d - 'A' + 10;
  return -1;
}

// The code point of a numeric reference's body ("#12290", "#x3002"), or
// nothing when it is none.
std::optional<char32_t> NumericReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t cp = 0;
  for (char d : digits) {
    const int v = DigitValue(d, hex);
    if (v < 0) return std::nullopt;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
    if (cp > 0x10FFFF) return std::nullopt;
  }
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

// A character reference ("&nbsp;", "&#12290;", "&#x3002;") at the start of
// `s`: its code point and length, or nothing when it is none.
std::optional<std::pair<char32_t, std::size_t>> CharacterReference(std::string_view s) {
  constexpr std::size_t kLongest = 10;
  const std::size_t end = s.substr(0, kLongest).find(';');
  if (s.size() < 3 || s[0] != '&' || end == std::string_view::npos) return std::nullopt;
  const std::string_view body = s.substr(1, end - 1);
  static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
      {"nbsp", 0xA0},   {"amp", '&'},     {"lt", '<'},        {"gt", '>'},   {"quot", '"'},    {"apos", '\''},
      {"ensp", 0x2002}, {"emsp", 0x2003}, {"thinsp", 0x2009}, {"shy", 0xAD}, {"zwsp", 0x200B},
  };
  const std::string name = Lower(body);
  for (const auto& [named, cp] : kNamed)
    if (name == named) return std::pair{cp, end + 1};
  if (auto cp = NumericReference(body)) return std::pair{*cp, end + 1};
  return std::nullopt;
}

// Tags that stand for a paragraph or a line of the page; the others
// (<span>, <b>, <a>, <font>, ...) only dress the words.
bool ParagraphTag(std::string_view name) {
  static constexpr std::string_view kParagraphs[] = {"p",  "div", "h1", "h2", "h3",    "h4",         "h5",      "h6",
                                                     "li", "tr",  "ul", "ol", "table", "blockquote", "section", "pre"};
  return std::find(std::begin(kParagraphs), std::end(kParagraphs), name) != std::end(kParagraphs);
}

struct Tag {
  std::string name;  // in lower case
  std::size_t length;
  bool closing;
};

// A tag at the start of `rest` ("<p class=…>", "</div>", "<!DOCTYPE html>").
// A "<" that opens no tag is a character of the text.
std::optional<Tag> TagAt(std::string_view rest) {
  constexpr std::size_t kLongestTag = 2000;
  if (rest.size() < 2) return std::nullopt;
  const bool marked = (rest[1] == '/' || rest[1] == '!') && rest.size() > 2 && AsciiLetter(rest[2]);
  if (!AsciiLetter(rest[1]) && !marked) return std::nullopt;
  const std::size_t end = rest.substr(0, kLongestTag).find('>');
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t n = marked ? 2 : 1;
  const std::size_t name_start = n;
  while (n < end && (AsciiLetter(rest[n]) || (rest[n] >= '0' && rest[n] <= '9'))) ++n;
  return Tag{Lower(rest.substr(name_start, n - name_start)), end + 1, rest[1] == '/'};
}

// The markup at the start of `rest`, what it stands for added to `out`: its
// length, or nothing when no markup starts there. A script or a style goes
// with all it holds.
std::optional<std::size_t> Markup(std::string_view rest, std::string& out) {
  if (rest[0] == '&') {
    const auto ref = CharacterReference(rest);
    if (!ref) return std::nullopt;
    AppendUtf8(out, ref->first);
    return ref->second;
  }
  if (rest[0] != '<') return std::nullopt;
  if (rest.starts_with("<!--")) {
    const std::size_t end = rest.find("-->");
    return end == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(end + 3);
  }
  const auto tag = TagAt(rest);
  if (!tag) return std::nullopt;
  if (!tag->closing && (tag->name == "script" || tag->name == "style")) {
    const std::size_t close = Lower(rest.substr(tag->length)).find("</" + tag->name);
    return close == std::string::npos ? rest.size() : tag->length + close;
  }
  if (tag->name == "br")
    AppendUtf8(out, kTagLineBreak);
  else if (ParagraphTag(tag->name))
    AppendUtf8(out, kTagParagraph);
  return tag->length;
}

}  // namespace

// The characters of the text as its layout is taken out of it: every kind
// of blank a blank, every kind of line end a line break, what takes no
// room gone, and the half-width full stop a full stop, so that a sentence
// ends where it ends. Nothing else is folded yet: a voicing mark may stand
// after a line break or a blank (a text wrapped, or pasted from a page),
// and joins its kana only once those are out (FoldCharacters).
std::u32string LayoutCharacters(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c;
    if (!NextCodePoint(utf8, i, c)) {
      c = static_cast<unsigned char>(utf8[i]);
      ++i;
    }
    if (c == 0x3000 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F) {
      // Pages copied from the web space their words with these.
      c = U' ';
    } else if (c == 0x0085 || c == 0x2028 || c == 0x2029) {
      c = U'\n';
    } else if (Invisible(c)) {
      continue;
    } else if (c == 0xFF61) {
      c = U'。';
    }
    out += c;
  }
  return out;
}

// The characters of a sentence folded for matching: full-width digits,
// letters and signs to ASCII, half-width katakana to full width, and a
// sound mark joined to its kana.
std::u32string FoldCharacters(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c >= 0xFF01 && c <= 0xFF5E) {
      c -= 0xFEE0;
    } else if (c == 0x2212) {
      c = U'-';
    } else if (c == 0xFF64) {
      c = U'、';
    } else if (c == 0xFF65) {
      c = U'・';
    } else if (c >= 0xFF66 && c <= 0xFF9D) {
      c = kHalfKana[c - 0xFF66];
    } else if ((c == 0xFF9E || c == 0xFF9F || c == 0x3099 || c == 0x309A) && !out.empty()) {
      if (const char32_t joined = WithMark(out.back(), c == 0xFF9F || c == 0x309A)) {
        out.back() = joined;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string Utf8Of(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// A <br> a line break, a paragraph's end an empty line, so that a sentence
// does not run into the next paragraph.
std::string WithoutMarkup(std::string_view s) {
  if (s.find('<') == std::string_view::npos && s.find('&') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const auto length = Markup(s.substr(i), out)) {
      i += *length;
      continue;
    }
    out += s[i++];
  }
  return out;
}

// The text of the file, or nullopt when it is no text: not UTF-8 and not
// Shift-JIS, or holding control characters that no text file has.
std::optional<std::u32string> TextOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string utf8;
  if (ValidUtf8(bytes)) {
    utf8 = bytes;
  } else if (auto s = FromShiftJis(bytes)) {
    utf8 = std::move(*s);
  } else {
    return std::nullopt;
  }
  std::u32string text = LayoutCharacters(WithoutMarkup(utf8));
  for (char32_t c : text)
    if ((c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f') || c == 0x7F) return std::nullopt;
  return text;
}

}  // namespace soraz::reader

namespace soraz {

std::string FoldWidth(std::string_view utf8) {
  return reader::Utf8Of(reader::FoldCharacters(reader::LayoutCharacters(utf8)));
}

}  // namespace soraz
