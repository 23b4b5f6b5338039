#include "store/text_rules.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace soraz {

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
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it: "12e" is 12.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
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
  return std::isfinite(v) ? v : 0.0;
}

int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  if (value <= lo) return std::numeric_limits<int32_t>::min();
  if (value >= hi) return std::numeric_limits<int32_t>::max();
  // nearbyint follows the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; the engine never does.
  return static_cast<int32_t>(std::nearbyint(value));
}

int32_t LeadingInteger(std::string_view text) { return RoundHalfEven(LeadingNumber(text)); }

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
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra + 1;
  return cp;
}

std::optional<std::string> Convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  bool ok = true;
  while (src_left > 0) {
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) {
        std::size_t used = dst - out.data();
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dst_left = out.size() - used;
        continue;
      }
      ok = false;
      break;
    }
  }
  if (ok && iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) ok = false;
  std::size_t used = dst - out.data();
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace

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

std::optional<std::string> ToShiftJis(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }

std::optional<std::string> FromShiftJis(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932"); }

std::string Trim(std::string_view utf8) {
  std::size_t b = 0, e = utf8.size();
  while (b < e && (utf8[b] == ' ' || utf8[b] == '\t')) ++b;
  while (e > b && (utf8[e - 1] == ' ' || utf8[e - 1] == '\t')) --e;
  return std::string(utf8.substr(b, e - b));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace soraz
