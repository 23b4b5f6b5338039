/*
 * Formats and parses numbers, and converts and measures text for UTF-8 inside the program and code
 * page 932 in files. Numbers go out through ShortNumber, which the list and column forms build on,
 * and come in through LeadingNumber. The conversions refuse a whole text at its first bad
 * character, while the width functions accept malformed bytes so that a layout can still be
 * computed. Writing uses a table inverted from the reading tables on first use.
 */
#include "store/text_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "store/cp932_table.h"

namespace soraz {

// 0.5 gives " .5", -0.25 gives "-.25", 1013 gives " 1013" and 12345678 gives " 1.234568E+07".
// Infinity and NaN give " 0".
std::string ShortNumber(double value) {
  if (!std::isfinite(value)) return " 0";
  // Seven significant digits, as the single-precision text form of the
  // original number rule; "-0" is not a thing the user should ever see.
  if (value == 0.0) value = 0.0;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.7G", value);
  std::string_view digits(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.remove_prefix(1);
  // Exponent form keeps its "E+07" as it is; only a leading "0." loses its 0.
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.remove_prefix(1);
  std::string out;
  out.reserve(digits.size() + 1);
  out.push_back(negative ? '-' : ' ');
  out.append(digits);
  return out;
}

std::string ListItem(double value) { return ShortNumber(value) + " "; }

// Copies just the characters of a plain decimal number into `number`, so strtod never meets forms
// such as "inf" or "0x10". " 12.5abc" gives 12.5 and "0x10" gives 0.
double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      digits = true;
    }
  }
  // A lone sign or point has no digits and counts as 0.
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it: "12e" is 12.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    // The exponent letter is rewritten as "e" because strtod does not know "d": "1D3" becomes
    // "1e3", which is 1000.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    bool exponent_digits = false;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      exponent += text[j++];
      exponent_digits = true;
    }
    if (exponent_digits) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  // An overflowing number such as "1e999" comes back from strtod as infinity and is turned into 0.
  return std::isfinite(v) ? v : 0.0;
}

// 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double value) {
  // NaN fails both range comparisons below and would reach the cast, where its conversion is
  // undefined.
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The limits are applied before the cast because converting an out-of-range double to int32_t is
  // undefined.
  if (value <= lo) return std::numeric_limits<int32_t>::min();
  if (value >= hi) return std::numeric_limits<int32_t>::max();
  // nearbyint follows the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; the engine never does.
  return static_cast<int32_t>(std::nearbyint(value));
}

int32_t LeadingInteger(std::string_view text) { return RoundHalfEven(LeadingNumber(text)); }

// `i` must be inside the text. On failure it is left unmoved, so a caller's loop has to stop or
// advance it itself.
std::optional<char32_t> StrictCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra;
  char32_t cp, lowest;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte leads begin at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F, lowest = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, cp = c & 0x0F, lowest = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  // The bytes left include the lead, so they must exceed `extra`; this keeps s[i + k] within the
  // text.
  if (s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Catches what the lead byte alone cannot: E0 80 AF decodes to 0x2F, below 0x800, and F4 90 80
  // 80 to 0x110000.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += extra + 1;
  return cp;
}

// Does not check `cp`, so the caller must pass a valid code point. U+3042 becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point and advances `i`.
// Malformed bytes count as one code point each so widths stay defined.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the bytes after it are decoded afresh: E3 41 42 gives
      // U+FFFD, then A and B.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// The Shift-JIS bytes of every code point of the basic plane, made once from
// the reading tables and the exceptions.
const std::array<uint16_t, 0x10000>& WritingTable() {
  // A local static is built on the first call, and C++ makes concurrent first callers wait for it.
  static const std::array<uint16_t, 0x10000> table = [] {
    std::array<uint16_t, 0x10000> t;
    t.fill(cp932::kNotWritten);
    for (int b = 0; b < 256; ++b) {
      const uint16_t cp = cp932::kSingle[b];
      // When several byte values read as the same character, the first found is kept, so single
      // bytes win over pairs and earlier pairs over later ones.
      if (cp != cp932::kInvalid && cp != cp932::kLead && t[cp] == cp932::kNotWritten) t[cp] = static_cast<uint16_t>(b);
    }
    for (int l = 0; l < cp932::kLeadCount; ++l)
      for (int k = 0; k < cp932::kTrailCount; ++k) {
        const uint16_t cp = cp932::kPairs[l][k];
        if (cp != cp932::kInvalid && t[cp] == cp932::kNotWritten)
          t[cp] = static_cast<uint16_t>(cp932::LeadByte(l) << 8 | (cp932::kFirstTrail + k));
      }
    // Runs last and overwrites unconditionally, so an exception beats whatever the reading tables
    // gave.
    for (int e = 0; e < cp932::kExceptionCount; ++e)
      if (cp932::kExceptions[e].code_point <= 0xFFFF) t[cp932::kExceptions[e].code_point] = cp932::kExceptions[e].bytes;
    return t;
  }();
  return table;
}

uint16_t WrittenAs(char32_t cp) {
  if (cp <= 0xFFFF) return WritingTable()[cp];
  const cp932::Exception* end = cp932::kExceptions + cp932::kExceptionCount;
  // The binary search needs kExceptions sorted by ascending code point.
  const cp932::Exception* e = std::lower_bound(cp932::kExceptions, end, cp,
                                               [](const cp932::Exception& x, char32_t c) { return x.code_point < c; });
  return e != end && e->code_point == cp ? e->bytes : cp932::kNotWritten;
}

}  // namespace

// Never fails: a malformed byte or a character Shift-JIS lacks counts as two columns. "A漢" is 3.
int SjisWidth(std::string_view utf8) {
  int width = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, i);
    // ASCII, the half-width katakana block, and the yen sign and the
    // overline (which code page 932 writes as 0x5C and 0x7E) are single
    // bytes in Shift-JIS; everything else is a double-byte character.
    const bool single = cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) || cp == 0xA5 || cp == 0x203E;
    width += single ? 1 : 2;
  }
  return width;
}

std::string PadRight(std::string_view utf8, int width) {
  std::string s(utf8);
  int w = SjisWidth(utf8);
  if (w < width) s.append(static_cast<std::size_t>(width - w), ' ');
  return s;
}

std::string PadLeft(std::string_view utf8, int width) {
  int w = SjisWidth(utf8);
  std::string s;
  if (w < width) s.assign(static_cast<std::size_t>(width - w), ' ');
  s += utf8;
  return s;
}

std::string NumberColumn(double value, int width) { return PadLeft(ShortNumber(value), width); }

std::optional<std::string> ToShiftJis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> cp = StrictCodePoint(utf8, i);
    if (!cp) return std::nullopt;
    const uint16_t bytes = WrittenAs(*cp);
    if (bytes == cp932::kNotWritten) return std::nullopt;
    // A dropped character adds no bytes but does not fail the text, unlike kNotWritten.
    if (bytes == cp932::kDropped) continue;
    // Values above 0xFF are pairs, written lead byte first.
    if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
  }
  return out;
}

std::optional<std::string> FromShiftJis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    uint16_t cp = cp932::kSingle[static_cast<unsigned char>(sjis[i])];
    if (cp == cp932::kLead) {
      const int lead = cp932::LeadIndex(static_cast<unsigned char>(sjis[i]));
      // Moves on to the trail byte; the loop's own step then passes it. A lead byte at the very
      // end fails the text.
      if (++i == sjis.size()) return std::nullopt;
      const int trail = static_cast<unsigned char>(sjis[i]) - cp932::kFirstTrail;
      // Keeps the index inside the kPairs row.
      if (trail < 0 || trail >= cp932::kTrailCount) return std::nullopt;
      cp = cp932::kPairs[lead][trail];
    }
    if (cp == cp932::kInvalid) return std::nullopt;
    AppendUtf8(out, cp);
  }
  return out;
}

// Going byte by byte cannot split a character, since bytes of multi-byte UTF-8 are 0x80 or above.
// Text of blanks alone gives an empty string.
std::string Trim(std::string_view utf8) {
  std::size_t b = 0, e = utf8.size();
  while (b < e && (utf8[b] == ' ' || utf8[b] == '\t')) ++b;
  while (e > b && (utf8[e - 1] == ' ' || utf8[e - 1] == '\t')) --e;
  return std::string(utf8.substr(b, e - b));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a longer suffix. An
  // empty suffix matches.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace soraz
