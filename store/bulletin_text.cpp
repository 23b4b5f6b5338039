#include "store/bulletin_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_entry.h"
#include "store/text_rules.h"

namespace soraz {

// The broadcast reads out 21 kinds of weather; the entry windows know ten
// and "不明". Each kind goes to the listed code nearest in what the map
// shows: the strong and showery forms to their plain kind, drizzle to rain,
// drifting snow to snow, and the kinds that only dim the view (haze, dust
// haze, sand or dust storm) to fog, the one listed code that tells of poor
// visibility. Other spellings of the listed kinds follow them.
// clang-format off
const std::vector<WeatherWord> kBroadcastWeather = {
    {"快晴", 0},
    {"晴れ", 1}, {"晴", 1},
    {"くもり", 2}, {"曇り", 2}, {"曇", 2}, {"薄曇り", 2},
    {"雨", 3}, {"雨強し", 3}, {"強い雨", 3}, {"にわか雨", 3}, {"しゅう雨", 3}, {"霧雨", 3},
    {"雪", 4}, {"雪強し", 4}, {"強い雪", 4}, {"にわか雪", 4}, {"しゅう雪", 4}, {"地ふぶき", 4}, {"地吹雪", 4},
    {"みぞれ", 5},
    {"あられ", 6},
    {"ひょう", 7},
    {"雷", 8}, {"雷強し", 8}, {"雷雨", 8},
    {"霧", 9}, {"もや", 9}, {"煙霧", 9}, {"ちり煙霧", 9}, {"砂じんあらし", 9}, {"砂じん嵐", 9}, {"砂塵嵐", 9},
    {"天気不明", 10}, {"不明", 10},
};
// clang-format on

// Stations whose table name is older than the one read out today, or that
// the broadcast calls by another spelling. Names that differ from the table
// only in the width of their characters need no entry.
const std::vector<StationAlias> kStationAliases = {
    {"ウラジオストク", 34}, {"ウラジオストック", 34}, {"上海", 46},     {"青島", 45},
    {"武漢", 47},           {"バスコ", 50},           {"ラオアグ", 50}, {"ダリネゴルスク", 33},
    {"シムシル島", 30},     {"新知島", 30},           {"マツア島", 31}, {"鬱陵島", 36},
    {"済州島", 39},         {"チェジュ", 39},         {"木浦", 38},     {"厦門", 48},
    {"廈門", 48},           {"ホンコン", 49},
};

namespace {

// ---- Characters ------------------------------------------------------------

bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
  const std::optional<char32_t> c = StrictCodePoint(s, i);
  if (c) cp = *c;
  return c.has_value();
}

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

// Characters that take no room and carry nothing a bulletin says: the
// soft hyphen, zero-width blanks and joiners, direction marks, the word
// joiner, the byte-order mark and variation selectors.
bool Invisible(char32_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF);
}

static_assert(kHalfKana.size() == 0xFF9D - 0xFF66 + 1);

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

// ---- Text copied from a web page -------------------------------------------

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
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
  for (const auto& [name, cp] : kNamed)
    if (Lower(body) == name) return std::pair{cp, end + 1};
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t cp = 0;
  for (char d : digits) {
    int v;
    if (d >= '0' && d <= '9')
      v = d - '0';
    else if (hex && d >= 'a' && d <= 'f')
      v = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F')
      v = d - 'A' + 10;
    else
      return std::nullopt;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
    if (cp > 0x10FFFF) return std::nullopt;
  }
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair{cp, end + 1};
}

// Where a page's tags break the line or end a paragraph. They are not
// line breaks of the file, whose line numbers the review gives, so they
// stand in the text as two characters of the private use area.
constexpr char32_t kTagLineBreak = 0xE000;
constexpr char32_t kTagParagraph = 0xE001;

// Tags that stand for a paragraph or a line of the page; the others
// (<span>, <b>, <a>, <font>, ...) only dress the words.
bool ParagraphTag(std::string_view name) {
  static constexpr std::string_view kParagraphs[] = {"p",  "div", "h1", "h2", "h3",    "h4",         "h5",      "h6",
                                                     "li", "tr",  "ul", "ol", "table", "blockquote", "section", "pre"};
  return std::find(std::begin(kParagraphs), std::end(kParagraphs), name) != std::end(kParagraphs);
}

// The words of a text copied from a web page: tags out (a <br> a line
// break, a paragraph's end an empty line, so that a sentence does not run
// into the next paragraph), comments and scripts out, character references
// to their characters. A "<" that opens no tag is a character of the text.
std::string WithoutMarkup(std::string_view s) {
  if (s.find('<') == std::string_view::npos && s.find('&') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  constexpr std::size_t kLongestTag = 2000;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '&') {
      if (auto ref = CharacterReference(s.substr(i))) {
        AppendUtf8(out, ref->first);
        i += ref->second;
        continue;
      }
    } else if (c == '<' && i + 1 < s.size()) {
      const std::string_view rest = s.substr(i);
      if (rest.starts_with("<!--")) {
        const std::size_t end = rest.find("-->");
        if (end != std::string_view::npos) {
          i += end + 3;
          continue;
        }
      } else if (AsciiLetter(rest[1]) ||
                 ((rest[1] == '/' || rest[1] == '!') && rest.size() > 2 && AsciiLetter(rest[2]))) {
        const std::size_t end = rest.substr(0, kLongestTag).find('>');
        if (end != std::string_view::npos) {
          std::size_t n = rest[1] == '/' || rest[1] == '!' ? 2 : 1;
          const std::size_t name_start = n;
          while (n < end && (AsciiLetter(rest[n]) || (rest[n] >= '0' && rest[n] <= '9'))) ++n;
          const std::string name = Lower(rest.substr(name_start, n - name_start));
          i += end + 1;
          if (rest[1] != '/' && (name == "script" || name == "style")) {
            const std::size_t close = Lower(s.substr(i)).find("</" + name);
            i = close == std::string::npos ? s.size() : i + close;
            continue;
          }
          if (name == "br")
            AppendUtf8(out, kTagLineBreak);
          else if (ParagraphTag(name))
            AppendUtf8(out, kTagParagraph);
          continue;
        }
      }
    }
    out += c;
    ++i;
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

// ---- Sentences -------------------------------------------------------------

struct Sentence {
  int line = 0;
  std::string text;  // folded UTF-8, blanks and line breaks taken out
  bool ended = false;
};

// Sentences end at "。" or at an empty line; line breaks and blanks elsewhere
// belong to no word, as the text may be broken anywhere. Each sentence is
// folded once they are out, so that the layout never changes the reading.
std::vector<Sentence> SplitSentences(std::u32string_view text) {
  std::vector<Sentence> out;
  std::u32string current;
  int current_line = 0;
  int line = 1;
  bool line_blank = true;
  auto flush = [&](bool ended) {
    if (!current.empty()) out.push_back({current_line, Utf8Of(FoldCharacters(current)), ended});
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      if (line_blank) flush(false);
      ++line;
      line_blank = true;
    } else if (c == kTagParagraph) {
      flush(false);
    } else if (c == kTagLineBreak) {
      // A <br> before the line's own end adds nothing to it; one inside a
      // line breaks it as a line break would.
      std::size_t next = i + 1;
      while (next < text.size() && (text[next] == U' ' || text[next] == U'\t')) ++next;
      if (next < text.size() && (text[next] == U'\n' || text[next] == U'\r')) continue;
      if (line_blank) flush(false);
      line_blank = true;
    } else if (c == U' ' || c == U'\t' || c == U'\f') {
      continue;
    } else if (c == U'。') {
      line_blank = false;
      flush(true);
    } else {
      line_blank = false;
      if (current.empty()) current_line = line;
      current += c;
    }
  }
  flush(false);
  return out;
}

// ---- Small scanners on folded UTF-8 ----------------------------------------

bool Eat(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

bool EatSuffix(std::string_view& s, std::string_view suffix) {
  if (!s.ends_with(suffix)) return false;
  s.remove_suffix(suffix.size());
  return true;
}

// Up to six digits; none gives nullopt.
std::optional<int> EatInt(std::string_view& s) {
  std::size_t n = 0;
  int v = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
    if (n == 6) return std::nullopt;
    v = v * 10 + (s[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  s.remove_prefix(n);
  return v;
}

bool IsSeparator(std::string_view s, std::size_t i, std::size_t& length) {
  if (s[i] == ',') {
    length = 1;
    return true;
  }
  if (s.substr(i).starts_with("、")) {
    length = std::string_view("、").size();
    return true;
  }
  return false;
}

std::vector<std::string_view> SplitTokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0, length = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (IsSeparator(s, i, length)) {
      if (i > start) out.push_back(s.substr(start, i - start));
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

void EatSeparators(std::string_view& s) {
  std::size_t length = 0;
  while (!s.empty() && IsSeparator(s, 0, length)) s.remove_prefix(length);
}

// A character the user would not see, or would take for a blank: named by
// its code instead, so that a message never points at nothing.
bool Unseen(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || Invisible(c) || c == 0x3164 || c == 0x115F || c == 0x1160 ||
         c == 0xFFA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x2028 ||
         c == 0x2029 || (c >= 0xFFF0 && c <= 0xFFFB);
}

std::string Visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    char32_t c;
    if (!NextCodePoint(text, i, c)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "〈%02X〉", static_cast<unsigned char>(text[i]));
      out += buf;
      ++i;
      continue;
    }
    if (Unseen(c)) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "〈U+%04X〉", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += text.substr(start, i - start);
    }
  }
  return out;
}

std::string Shown(std::string_view sentence) {
  constexpr std::size_t kMost = 60;  // bytes of UTF-8, about twenty characters
  if (sentence.size() <= kMost) return "「" + Visible(sentence) + "」";
  std::size_t cut = kMost;
  while (cut > 0 && (static_cast<unsigned char>(sentence[cut]) & 0xC0) == 0x80) --cut;
  return "「" + Visible(sentence.substr(0, cut)) + "…」";
}

std::optional<int> DirectionCode(std::string_view name) {
  for (std::size_t i = 0; i < kDirectionNames.size(); ++i)
    if (kDirectionNames[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> WeatherCode(std::string_view word) {
  for (const WeatherWord& w : kBroadcastWeather)
    if (w.word == word) return w.code;
  return std::nullopt;
}

const std::array<std::string, kStationCount>& FoldedStationNames() {
  static const std::array<std::string, kStationCount> names = [] {
    std::array<std::string, kStationCount> n;
    for (int i = 0; i < kStationCount; ++i) n[i] = FoldWidth(kStations[i].name);
    return n;
  }();
  return names;
}

std::optional<int> StationIndex(std::string_view folded_name) {
  const auto& names = FoldedStationNames();
  for (int i = 0; i < kStationCount; ++i)
    if (names[i] == folded_name) return i;
  for (const StationAlias& a : kStationAliases)
    if (a.name == folded_name) return a.index;
  return std::nullopt;
}

// ---- Values beyond the entry windows' limits -------------------------------

bool WithinLimits(int32_t v, const NumericLimits& limits) { return v >= limits.lower && v <= limits.upper; }

std::string RangeText(const NumericLimits& limits) {
  return std::to_string(limits.lower) + "〜" + std::to_string(limits.upper);
}

// ---- Positions -------------------------------------------------------------

enum class AngleResult { None, Ok, Impossible };

// "<degrees>度[<minutes>分]" after its hemisphere word.
AngleResult EatAngle(std::string_view& s, int most, double& value) {
  std::string_view t = s;
  auto degrees = EatInt(t);
  if (!degrees || !Eat(t, "度")) return AngleResult::None;
  double v = *degrees;
  std::string_view u = t;
  if (auto minutes = EatInt(u); minutes && Eat(u, "分")) {
    if (*minutes >= 60) return AngleResult::Impossible;
    v += *minutes / 60.0;
    t = u;
  }
  if (v > most) return AngleResult::Impossible;
  s = t;
  value = v;
  return AngleResult::Ok;
}

struct Position {
  double latitude = 0, longitude = 0;
  bool off_map = false;  // south latitude or west longitude
};

enum class PositionResult { None, Ok, Impossible };

// "北緯<angle>、東経<angle>"; the comma between them may be missing.
PositionResult EatPosition(std::string_view& s, Position& p) {
  std::string_view t = s;
  bool south = false, west = false;
  if (!Eat(t, "北緯")) {
    if (!Eat(t, "南緯")) return PositionResult::None;
    south = true;
  }
  AngleResult a = EatAngle(t, 90, p.latitude);
  if (a != AngleResult::Ok) return a == AngleResult::None ? PositionResult::None : PositionResult::Impossible;
  EatSeparators(t);
  if (!Eat(t, "東経")) {
    if (!Eat(t, "西経")) return PositionResult::None;
    west = true;
  }
  a = EatAngle(t, 180, p.longitude);
  if (a != AngleResult::Ok) return a == AngleResult::None ? PositionResult::None : PositionResult::Impossible;
  p.off_map = south || west;
  s = t;
  return PositionResult::Ok;
}

std::string PositionText(int32_t latitude, int32_t longitude) {
  return "北緯" + std::to_string(latitude) + "度、東経" + std::to_string(longitude) + "度";
}

// ---- Station and ship fields -----------------------------------------------

// One field of a report as the sentence gives it: not said, said as "不明"
// (no value), or said with its value.
struct Field {
  bool said = false;
  std::optional<int> value;
  bool Unknown() const { return said && !value; }
};

struct Fields {
  Field direction, force, weather, pressure, temperature;
  bool no_report = false;
  std::string problem;  // why the fields were not understood

  bool AnySaid() const { return direction.said || force.said || weather.said || pressure.said || temperature.said; }
};

// The unit of a pressure as the broadcast reads it out or the manuscripts
// write it ("hPa" in any case of its letters), and the millibar of older
// texts, which is the same number. Taken before any other unit, so that
// "994mb" is never a number of metres.
bool EatPressureUnit(std::string_view& s) {
  if (Eat(s, "ヘクトパスカル") || Eat(s, "ミリバール") || Eat(s, "mbar") || Eat(s, "mb")) return true;
  if (s.size() >= 3 && (s[0] == 'h' || s[0] == 'H') && (s[1] == 'p' || s[1] == 'P') && (s[2] == 'a' || s[2] == 'A')) {
    s.remove_prefix(3);
    return true;
  }
  return false;
}

constexpr std::string_view kUnknownWord = "不明";

// Whether a form took the token: its value, its "不明" or its problem are
// then in the fields.
enum class FormResult { NotThisForm, Read };

// Marks `field` as said, with `value` or as unknown; a field said twice is
// a problem of the sentence.
void Put(Fields& f, Field& field, std::optional<int> value, std::string_view token) {
  if (field.said && f.problem.empty()) f.problem = "同じ項目が二度あります：" + Visible(token);
  field.said = true;
  field.value = value;
}

void Problem(Fields& f, std::string_view what, std::string_view token) {
  if (f.problem.empty()) f.problem = std::string(what) + "がわかりません：" + Visible(token);
}

FormResult NoReportForm(std::string_view t, Fields& f) {
  for (std::string_view w : {"入電がありません", "入電がありませんでした", "入電なし", "欠測"})
    if (t == w) {
      f.no_report = true;
      return FormResult::Read;
    }
  return FormResult::NotThisForm;
}

FormResult WindUnknownForm(std::string_view t, Fields& f) {
  for (std::string_view w : {"風向・風力不明", "風向風力不明", "風向・風力とも不明"})
    if (t == w) {
      Put(f, f.direction, std::nullopt, t);
      Put(f, f.force, std::nullopt, t);
      return FormResult::Read;
    }
  if (t == "風向不明") {
    Put(f, f.direction, std::nullopt, t);
    return FormResult::Read;
  }
  // A calm is a wind of force 0, whose direction the windows leave at 0.
  if (t == "静穏") {
    Put(f, f.direction, 0, t);
    Put(f, f.force, 0, t);
    return FormResult::Read;
  }
  return FormResult::NotThisForm;
}

FormResult DirectionForm(std::string_view t, Fields& f) {
  std::string_view u = t;
  if (!EatSuffix(u, "の風")) return FormResult::NotThisForm;
  if (auto d = DirectionCode(u))
    Put(f, f.direction, *d, t);
  else
    Problem(f, "風向", t);
  return FormResult::Read;
}

FormResult ForceForm(std::string_view t, Fields& f) {
  std::string_view u = t;
  if (!Eat(u, "風力")) return FormResult::NotThisForm;
  if (u == kUnknownWord) {
    Put(f, f.force, std::nullopt, t);
    return FormResult::Read;
  }
  auto v = EatInt(u);
  if (v && u.empty())
    Put(f, f.force, *v, t);
  else
    Problem(f, "風力", t);
  return FormResult::Read;
}

// "天気不明" is the weather list's own "不明", a value of the field.
FormResult WeatherForm(std::string_view t, Fields& f) {
  std::string_view u = t;
  if (Eat(u, "天気")) {
    Eat(u, "は");
    auto w = u == kUnknownWord ? std::optional<int>(kUnknownWeather) : WeatherCode(u);
    if (w)
      Put(f, f.weather, *w, t);
    else
      Problem(f, "天気", t);
    return FormResult::Read;
  }
  if (auto w = WeatherCode(t)) {
    Put(f, f.weather, *w, t);
    return FormResult::Read;
  }
  return FormResult::NotThisForm;
}

// Two-digit pressures are read out for 10xx hPa; below 1000 in full.
FormResult PressureForm(std::string_view t, Fields& f) {
  std::string_view u = t;
  const bool labelled = Eat(u, "気圧");
  Eat(u, "は");
  if (labelled && u == kUnknownWord) {
    Put(f, f.pressure, std::nullopt, t);
    return FormResult::Read;
  }
  const std::size_t length = std::min(u.find_first_not_of("0123456789"), u.size());
  auto v = EatInt(u);
  if (!v || !EatPressureUnit(u)) return FormResult::NotThisForm;
  if (!u.empty() || length > 4)
    Problem(f, "気圧", t);
  else
    Put(f, f.pressure, length <= 2 ? 1000 + *v : *v, t);
  return FormResult::Read;
}

FormResult TemperatureForm(std::string_view t, Fields& f) {
  std::string_view u = t;
  const bool labelled = Eat(u, "気温");
  Eat(u, "は");
  if (labelled && u == kUnknownWord) {
    Put(f, f.temperature, std::nullopt, t);
    return FormResult::Read;
  }
  const bool negative = Eat(u, "マイナス") || Eat(u, "-") || Eat(u, "氷点下");
  if (!negative) Eat(u, "プラス");
  auto v = EatInt(u);
  if (!v || !(Eat(u, "度") || Eat(u, "℃") || Eat(u, "°C") || Eat(u, "゜C")) || !u.empty()) {
    if (labelled) Problem(f, "気温", t);
    return labelled ? FormResult::Read : FormResult::NotThisForm;
  }
  Put(f, f.temperature, negative ? -*v : *v, t);
  return FormResult::Read;
}

// The forms a field of a station or ship report comes in, tried in turn;
// the pressure before the temperature, so that a unit decides.
using FieldForm = FormResult (*)(std::string_view, Fields&);
constexpr FieldForm kFieldForms[] = {NoReportForm, WindUnknownForm, DirectionForm,  ForceForm,
                                     WeatherForm,  PressureForm,    TemperatureForm};

// A label read out on its own belongs to the value after it.
std::vector<std::string> JoinLabels(std::string_view rest) {
  std::vector<std::string> tokens;
  for (std::string_view t : SplitTokens(rest)) tokens.emplace_back(t);
  static constexpr std::string_view kLabels[] = {"気圧", "気温", "風力", "天気", "風向"};
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (std::find(std::begin(kLabels), std::end(kLabels), tokens[i]) != std::end(kLabels)) {
      tokens[i] += tokens[i + 1];
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  return tokens;
}

Fields ReadFields(std::string_view rest) {
  Fields f;
  for (const std::string& token : JoinLabels(rest)) {
    const bool read = std::any_of(std::begin(kFieldForms), std::end(kFieldForms),
                                  [&](FieldForm form) { return form(token, f) == FormResult::Read; });
    if (!read && f.problem.empty()) f.problem = "わからない言葉があります：" + Visible(token);
  }
  if (f.no_report && f.AnySaid() && f.problem.empty()) f.problem = "入電がないのに値があります";
  if (!f.no_report && !f.AnySaid() && f.problem.empty()) f.problem = "値がありません";
  return f;
}

// ---- The parser ------------------------------------------------------------

enum class Section { None, Stations, Ships, Fishery };

struct Heading {
  std::string_view phrase;
  Section section;
};
constexpr Heading kHeadings[] = {
    {"船舶、海洋ブイからの報告", Section::Ships},
    {"船舶,海洋ブイからの報告", Section::Ships},
    {"船舶の報告", Section::Ships},
    {"各地の天気", Section::Stations},
    {"漁業気象", Section::Fishery},
};

// What the fishery bulletin says that the store cannot hold.
struct UnusedWord {
  std::string_view word;
  std::string_view what;
};
constexpr UnusedWord kUnusedWords[] = {
    {"毎時", "進む速さ"},
    {"進んで", "進む向き"},
    {"停滞して", "動き（停滞）"},
    {"半径", "強い風などの範囲"},
    {"最大風速", "最大風速"},
    {"強い風", "強い風などの範囲"},
    {"暴風", "強い風などの範囲"},
    {"風速", "風速"},
    {"波", "波の高さ"},
    {"霧", "霧の範囲"},
    {"発達", "発達の様子"},
    {"衰え", "衰えの様子"},
    {"実況", "実況の時刻"},
    {"各点で囲まれた海域", "海域"},
    {"メートルの", "風速"},
    {"メートル以上", "風速"},
    {"警報", "警報"},
};

// Words that make the positions of a sentence a forecast's ("70パーセントの
// 確率で12時間後の9日15時には…を中心とする半径70キロの円内に達する見込み
// です"): the store holds the analysis only, and a forecast position entered
// as a centre would be a second typhoon on the map.
constexpr std::string_view kForecastWords[] = {"見込み", "予想", "予報", "円内", "時間後", "日後", "後の"};

// Units of the numbers in the fishery bulletin that are read and have no
// place in the store (speeds, radii, wind speeds, wave heights, times, the
// typhoon's number, the forecast's probability). A number followed by
// anything else is not understood, and the sentence with it is not used.
constexpr std::string_view kUnusedUnits[] = {"キロ", "km", "メートル", "m",  "ノット", "パーセント", "%",    "時間",
                                             "時",   "日", "号",       "分", "月",     "年",         "海里", "マイル"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Why a sentence without any word of the three parts is not understood.
constexpr std::string_view kNoWordKnown = "地点の名前も、緯度・経度も、高気圧・低気圧・台風・前線・等圧線もありません";

class Parser {
 public:
  explicit Parser(BulletinText& out) : out_(out) {}

  void Sentence(const struct Sentence& s) {
    line_ = s.line;
    sentence_ = s.text;
    said_.clear();
    done_.clear();
    const int used_before = out_.sentences_used;
    Read(s);
    std::string done = done_;
    for (const std::string& said : said_) done += (done.empty() ? "" : "。") + said;
    if (done.empty()) done = "使いません";
    out_.sentences.push_back({line_, s.text, out_.sentences_used > used_before, std::move(done)});
  }

 private:
  void Read(const struct Sentence& s) {
    std::string_view text = s.text;
    if (HandleHeading(text)) return;
    if (!s.ended) return Review(ReviewKind::CutShort, "文が途中で終わっています（使いません）", true);
    Dispatch(text);
  }

  // An entry of the review, and the same words in the sentence's note;
  // `quote` puts the beginning of the sentence in the entry, for the lists
  // that show the entry without the sentence.
  void Review(ReviewKind kind, std::string reason, bool quote = false) {
    out_.review.push_back({line_, kind, quote ? reason + "：" + Shown(sentence_) : reason});
    said_.push_back(std::move(reason));
  }
  void NotUnderstood(std::string_view why) {
    std::string text = "わからない文です";
    if (!why.empty()) text += "（" + std::string(why) + "）";
    Review(ReviewKind::NotUnderstood, text + "（使いません）", true);
  }

  // A section heading switches the section; a heading glued to the sentence
  // after it (no "。" between) is taken off it. True when nothing is left.
  bool HandleHeading(std::string_view& text) {
    for (const Heading& h : kHeadings) {
      const std::size_t at = text.find(h.phrase);
      if (at == std::string_view::npos) continue;
      const std::string_view before = text.substr(0, at);
      if (before.find("では") != std::string_view::npos || before.find("北緯") != std::string_view::npos) continue;
      section_ = h.section;
      done_ = "見出しです（" + std::string(h.phrase) + "）";
      text.remove_prefix(at + h.phrase.size());
      Eat(text, "です");
      EatSeparators(text);
      if (!text.empty()) done_.clear();
      return text.empty();
    }
    // The opening and closing words of the broadcast.
    if (text.find("気象通報") != std::string_view::npos && text.find("では") == std::string_view::npos) {
      done_ = "始めか終わりのことばです";
      return true;
    }
    return text.empty();
  }

  // The name of a sea before a ship's position ("本州南方の"), which the ship
  // window has no place for.
  static bool SeaName(std::string_view prefix) {
    constexpr std::size_t kLongest = 45;  // bytes of UTF-8, fifteen characters
    if (prefix.size() > kLongest || !prefix.ends_with("の")) return false;
    for (std::string_view no : {"では", "は", "、", ",", "気圧", "前線", "台風", "等圧線"})
      if (prefix.find(no) != std::string_view::npos) return false;
    return std::none_of(prefix.begin(), prefix.end(), IsDigit);
  }

  void Dispatch(std::string_view text) {
    std::string_view ship = text;
    const std::size_t position_at = std::min(text.find("北緯"), text.find("南緯"));
    if (position_at != std::string_view::npos && position_at > 0 && SeaName(text.substr(0, position_at)))
      ship = text.substr(position_at);
    if (ship.starts_with("北緯") || ship.starts_with("南緯")) {
      std::string_view t = ship;
      Position p;
      const PositionResult r = EatPosition(t, p);
      const std::size_t at = t.find("では");
      if (r == PositionResult::Impossible && section_ != Section::Fishery)
        return NotUnderstood("ありえない緯度・経度です");
      if (r == PositionResult::Ok && at != std::string_view::npos &&
          t.substr(0, at).find_first_of("0123456789") == std::string_view::npos &&
          (section_ != Section::Fishery || t.find("ヘクトパスカル") > at))
        return Ship(p, t.substr(at + std::string_view("では").size()));
    }
    const std::size_t at = text.find("では");
    if (at != std::string_view::npos && at > 0) {
      if (auto index = StationIndex(text.substr(0, at)))
        return Station(*index, text.substr(0, at), text.substr(at + std::string_view("では").size()));
    }
    // "ウラジオストクは入電がありません": the name with は, not では.
    for (std::size_t wa = text.find("は"); wa != std::string_view::npos; wa = text.find("は", wa + 1)) {
      const auto index = wa > 0 ? StationIndex(text.substr(0, wa)) : std::nullopt;
      if (!index) continue;
      std::string_view rest = text.substr(wa + std::string_view("は").size());
      EatSeparators(rest);
      if (ReadFields(rest).problem.empty()) return Station(*index, text.substr(0, wa), rest);
    }
    if (at != std::string_view::npos && at > 0) {
      std::string_view rest = text.substr(at + std::string_view("では").size());
      EatSeparators(rest);
      if (ReadFields(rest).problem.empty()) {
        // A place with numbers in it is a position not understood, not a
        // station's name ("北緯35.5度、東経140度では、…").
        const std::string_view place = text.substr(0, at);
        if (std::any_of(place.begin(), place.end(), IsDigit))
          return NotUnderstood("位置がわかりません：" + Visible(place));
        Review(ReviewKind::NotOnMap, "地図にない地点です（使いません）：" + Visible(place));
        return;
      }
    }
    if (section_ == Section::Fishery || FisheryWords(text)) return Fishery(text);
    NotUnderstood(kNoWordKnown);
  }

  static bool FisheryWords(std::string_view text) {
    for (std::string_view w : {"高気圧", "低気圧", "台風", "前線", "等圧線"})
      if (text.find(w) != std::string_view::npos) return true;
    return false;
  }

  void Station(int index, std::string_view name, std::string_view rest) {
    EatSeparators(rest);
    Fields f = ReadFields(rest);
    if (!f.problem.empty()) return NotUnderstood(f.problem);
    BulletinStation s;
    s.line = line_;
    s.index = index;
    s.no_report = f.no_report;
    const std::string who(name);
    if (!f.no_report) {
      if (!EmptiesAllowed(who, f, true)) return;
      s.direction = f.direction.value.value_or(0);
      s.force = Checked(who + "の風力", f.force.value.value_or(0), kHuuryokuLimits);
      s.pressure = f.pressure.value ? Checked(who + "の気圧", *f.pressure.value, kKiatuLimits) : 0;
      s.temperature = Checked(who + "の気温", f.temperature.value.value_or(0), kOndoLimits);
      s.weather = f.weather.value.value_or(kUnknownWeather);
      // As the window's `Tugi` has it: no force, pressure or temperature is
      // no report, and no weather is kept for it.
      if (s.force == 0 && s.pressure == 0 && s.temperature == 0) s.weather = 0;
    }
    out_.stations.push_back(s);
    ++out_.sentences_used;
    done_ = who + (f.no_report ? "は入電なしとして入力します" : "の報告として入力します");
  }

  void Ship(const Position& p, std::string_view rest) {
    if (p.off_map) return Review(ReviewKind::NotOnMap, "地図の外の位置です（使いません）", true);
    EatSeparators(rest);
    Fields f = ReadFields(rest);
    if (!f.problem.empty()) return NotUnderstood(f.problem);
    if (f.no_report) return Review(ReviewKind::NotUsed, "入電のない船の報告です（使いません）", true);
    if (!EmptiesAllowed("船", f, false)) return;
    BulletinShip s;
    s.line = line_;
    PlaceOnMap(p, s.latitude, s.longitude);
    s.direction = f.direction.value.value_or(0);
    s.force = Checked("船の風力", f.force.value.value_or(0), kHuuryokuLimits);
    s.weather = f.weather.value.value_or(kUnknownWeather);
    s.pressure = f.pressure.value ? Checked("船の気圧", *f.pressure.value, kKiatuLimits) : 0;
    if (f.temperature.said) Review(ReviewKind::NotUsed, "船の気温は入力する所がありません（使いません）");
    out_.ships.push_back(s);
    ++out_.sentences_used;
    done_ = PositionText(s.latitude, s.longitude) + "の船舶の報告として入力します";
  }

  // A field said as "不明" stays empty where the entry windows have an
  // empty for it (no pressure; no wind, force 0). The temperature and the
  // direction of a wind with a force have none: any value put there would
  // be one the bulletin did not say, so the report is not entered. False
  // when it is not.
  bool EmptiesAllowed(const std::string& who, const Fields& f, bool station) {
    if (station && f.temperature.Unknown()) {
      Review(ReviewKind::Unknown, who + "の気温は不明です（気温は空けておけないので、この報告は入力しません）", true);
      return false;
    }
    if (f.direction.Unknown() && f.force.value.value_or(0) > 0) {
      Review(ReviewKind::Unknown,
             who + "の風向は不明です（風力のある風の風向は空けておけないので、この報告は入力しません）", true);
      return false;
    }
    // The windows' force 0 is their empty wind, as the bulletin written
    // from them says "風向・風力不明" for it: told beside the sentence only.
    if (f.force.Unknown() || f.direction.Unknown())
      said_.push_back("風向・風力は不明です（風力 0 として空けておきます）");
    if (f.pressure.Unknown()) Review(ReviewKind::Unknown, who + "の気圧は不明です（空けておきます）");
    return true;
  }

  // The value as the text says it; one beyond the entry windows' limits is
  // entered all the same, and named with its sentence.
  int32_t Checked(const std::string& what, int32_t v, const NumericLimits& limits) {
    if (!WithinLimits(v, limits))
      Review(ReviewKind::OutOfRange,
             what + "の " + std::to_string(v) + " は入力欄の範囲（" + RangeText(limits) +
                 "）の外ですが、そのまま入力します",
             true);
    return v;
  }

  // Whole degrees; a place beyond the windows' limits is entered as said,
  // and named. A place off the map (south or west) has no place at all:
  // false (and reviewed).
  bool PlaceOnMap(const Position& p, int32_t& latitude, int32_t& longitude) {
    if (p.off_map) {
      Review(ReviewKind::NotOnMap, "地図の外の位置です（使いません）", true);
      off_map_ = true;
      return false;
    }
    latitude = RoundHalfEven(p.latitude);
    longitude = RoundHalfEven(p.longitude);
    if (!WithinLimits(latitude, kHokuiLimits) || !WithinLimits(longitude, kToukeiLimits))
      Review(ReviewKind::OutOfRange,
             PositionText(latitude, longitude) + "は入力欄の範囲（北緯" + RangeText(kHokuiLimits) + "度、東経" +
                 RangeText(kToukeiLimits) + "度）の外ですが、そのまま入力します",
             true);
    return true;
  }

  // ---- Fishery bulletin ----

  enum class Tok { Position, Pressure, Centre, Front, FromCentre, FromThere, AgainFromThere, Isobar, CentralPressure };
  struct Token {
    Tok kind;
    Position position;
    int pressure = 0;
    std::string_view word;
  };

  struct Point {
    int32_t latitude, longitude;
  };
  struct Chain {
    std::string kind;
    std::vector<Point> points;
    std::string_view anchor;  // marker word when it starts at an anchor
  };

  // What the fishery sentences before this one left to refer to: the centre
  // that "中心から" and "中心気圧は" mean, the first and last point of the
  // last front ("また、そこから" and "そこから").
  struct FisheryState {
    int last_centre = -1;
    std::optional<Point> last_front_start, last_front_end;
  };

  void Fishery(std::string_view text) {
    std::vector<Token> tokens;
    std::vector<std::string_view> unused;
    std::string unknown_number;
    bool forecast = false;
    static constexpr std::string_view kFronts[] = {kWarmFront, kColdFront, kStationaryFront, kOccludedFront};
    static constexpr std::string_view kCentres[] = {kHigh, kLow, kTyphoon};
    std::string_view s = text;
    while (!s.empty()) {
      Position p;
      const PositionResult r = EatPosition(s, p);
      if (r == PositionResult::Impossible) return NotUnderstood("ありえない緯度・経度です");
      if (r == PositionResult::Ok) {
        if (p.off_map) return Review(ReviewKind::NotOnMap, "地図の外の位置があります（使いません）", true);
        tokens.push_back({Tok::Position, p, 0, {}});
        continue;
      }
      if (IsDigit(s[0])) {
        std::string_view u = s;
        auto v = EatInt(u);
        if (v && EatPressureUnit(u)) {
          tokens.push_back({Tok::Pressure, {}, *v, {}});
          s = u;
          continue;
        }
        std::size_t n = 0;
        while (n < s.size() && (IsDigit(s[n]) || (s[n] == '.' && n + 1 < s.size() && IsDigit(s[n + 1])))) ++n;
        const std::string_view number = s.substr(0, n);
        const std::string_view after = s.substr(n);
        s.remove_prefix(n);
        // "15から20メートル": the first number of a range has the unit of the last.
        if (Eat(s, "から") && !s.empty() && IsDigit(s[0])) continue;
        s = after;
        const bool known = std::any_of(std::begin(kUnusedUnits), std::end(kUnusedUnits),
                                       [&s](std::string_view unit) { return s.starts_with(unit); });
        if (!known && unknown_number.empty())
          unknown_number = "「" + Visible(std::string(number)) + FewCharacters(s) + "」";
        continue;
      }
      if (auto area = EatAreaPoint(s)) {
        tokens.push_back({Tok::Position, *area, 0, {}});
        continue;
      }
      bool matched = false;
      auto word = [&](std::string_view w, Tok kind) {
        if (!matched && s.starts_with(w)) {
          tokens.push_back({kind, {}, 0, w});
          s.remove_prefix(w.size());
          matched = true;
        }
      };
      word("中心気圧", Tok::CentralPressure);
      word(kFromCentre, Tok::FromCentre);
      word("また、そこから", Tok::AgainFromThere);
      word("また,そこから", Tok::AgainFromThere);
      word("またそこから", Tok::AgainFromThere);
      word(kFromThere, Tok::FromThere);
      word(kIsobarPoint, Tok::Isobar);
      for (std::string_view f : kFronts) word(f, Tok::Front);
      for (std::string_view c : kCentres) word(c, Tok::Centre);
      if (matched) continue;
      for (std::string_view f : kForecastWords)
        if (s.starts_with(f)) {
          forecast = true;
          s.remove_prefix(f.size());
          matched = true;
          break;
        }
      if (matched) continue;
      for (const UnusedWord& u : kUnusedWords)
        if (s.starts_with(u.word)) {
          if (std::find(unused.begin(), unused.end(), u.what) == unused.end()) unused.push_back(u.what);
          s.remove_prefix(u.word.size());
          matched = true;
          break;
        }
      if (matched) continue;
      std::size_t i = 0;
      char32_t cp;
      if (!NextCodePoint(s, i, cp)) i = 1;
      s.remove_prefix(i);
    }

    if (!unknown_number.empty()) return NotUnderstood("わからない数があります：" + unknown_number);
    if (forecast && (Has(tokens, Tok::Position) || Has(tokens, Tok::Pressure)))
      return Review(ReviewKind::NotUsed, "予報の位置です（予報は入力する所がありません。使いません）", true);
    // Positions without a centre or a front, or a centre named without a
    // position or a pressure ("台風の中心付近の最大風速は…"), tell only what the
    // store has no place for.
    const bool placed = Has(tokens, Tok::Position) || Has(tokens, Tok::Pressure);
    const bool only_unused = std::none_of(tokens.begin(), tokens.end(), [placed](const Token& t) {
      return t.kind != Tok::Position && t.kind != Tok::Pressure && (t.kind != Tok::Centre || placed);
    });
    if ((only_unused && !unused.empty()) || (forecast && only_unused)) {
      if (forecast) unused.insert(unused.begin(), "予報");
      std::string list;
      for (std::string_view u : unused) list += (list.empty() ? "" : "、") + std::string(u);
      return Review(ReviewKind::NotUsed, list + "は入力する所がありません（使いません）", true);
    }
    const std::size_t items_before = out_.items.size(), review_before = out_.review.size(), said_before = said_.size();
    const FisheryState state_before = state_;
    off_map_ = false;
    central_pressure_ = std::nullopt;
    const std::string problem = Interpret(tokens);
    if (!problem.empty() || off_map_) {
      // Nothing of the sentence stays, nor what it would have left to refer to.
      out_.items.resize(items_before);
      out_.review.resize(review_before);
      said_.resize(said_before);
      state_ = state_before;
      if (!problem.empty()) return NotUnderstood(problem);
      return Review(ReviewKind::NotOnMap, "地図の外の位置です（使いません）", true);
    }
    const std::size_t added = out_.items.size() - items_before;
    if (added > 0) {
      std::vector<std::string> kinds;
      for (std::size_t k = items_before; k < out_.items.size(); ++k)
        if (std::find(kinds.begin(), kinds.end(), out_.items[k].kind) == kinds.end())
          kinds.push_back(out_.items[k].kind);
      std::string list;
      for (const std::string& k : kinds) list += (list.empty() ? "" : "、") + k;
      done_ = "漁業気象の " + std::to_string(added) + " 行として入力します（" + list + "）";
    } else if (central_pressure_) {
      done_ = *central_pressure_;
    }
    if (!unused.empty()) {
      std::string list;
      for (std::string_view u : unused) list += (list.empty() ? "" : "、") + std::string(u);
      Review(ReviewKind::NotUsed, list + "は入力する所がありません（使いません）");
    }
    if (added > 0 || central_pressure_)
      ++out_.sentences_used;
    else if (unused.empty())
      NotUnderstood(kNoWordKnown);
  }

  // A corner of a sea area as the warnings give it, "(30、130)": degrees
  // of latitude and longitude.
  static std::optional<Position> EatAreaPoint(std::string_view& s) {
    std::string_view t = s;
    if (!Eat(t, "(")) return std::nullopt;
    const auto latitude = EatInt(t);
    EatSeparators(t);
    const auto longitude = EatInt(t);
    if (!latitude || !longitude || !Eat(t, ")") || *latitude > 90 || *longitude > 180) return std::nullopt;
    s = t;
    return Position{static_cast<double>(*latitude), static_cast<double>(*longitude), false};
  }

  // The characters after a number, to show it with: up to three, as the
  // sentence has them.
  static std::string FewCharacters(std::string_view s) {
    std::size_t end = 0;
    for (int k = 0; k < 3 && end < s.size(); ++k) {
      char32_t cp;
      if (!NextCodePoint(s, end, cp)) ++end;
    }
    return Visible(s.substr(0, end));
  }

  static bool Has(const std::vector<Token>& tokens, Tok kind) {
    return std::any_of(tokens.begin(), tokens.end(), [kind](const Token& t) { return t.kind == kind; });
  }

  // Turns the sentence's tokens into items; an empty text when it did.
  std::string Interpret(const std::vector<Token>& tokens) {
    if (Has(tokens, Tok::Isobar)) return Isobar(tokens);
    const auto split = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) {
      return t.kind == Tok::Front || t.kind == Tok::FromCentre || t.kind == Tok::FromThere ||
             t.kind == Tok::AgainFromThere;
    });
    std::vector<Token> head(tokens.begin(), split), tail(split, tokens.end());
    std::vector<Point> lead;  // points of the first front, read before its name
    std::vector<const Token*> centres, positions, pressures;
    for (const Token& t : head) {
      if (t.kind == Tok::Centre) centres.push_back(&t);
      if (t.kind == Tok::Position) positions.push_back(&t);
      if (t.kind == Tok::Pressure) pressures.push_back(&t);
    }
    const bool reference = !tail.empty() && tail.front().kind == Tok::FromCentre && positions.empty();
    if (!centres.empty() && !reference) {
      if (positions.size() != centres.size()) return "中心の位置がわかりません";
      if (pressures.size() != centres.size() && !(centres.size() == 1 && pressures.empty()))
        return "中心気圧がわかりません";
      for (std::size_t i = 0; i < centres.size(); ++i) {
        BulletinItem item;
        item.line = line_;
        item.kind = std::string(centres[i]->word);
        if (!PlaceOnMap(positions[i]->position, item.latitude, item.longitude)) return "";
        if (!pressures.empty()) item.pressure = Checked(item.kind + "の中心気圧", pressures[i]->pressure, kKiatuLimits);
        out_.items.push_back(item);
        state_.last_centre = static_cast<int>(out_.items.size()) - 1;
      }
    } else if (centres.empty() && Has(head, Tok::CentralPressure)) {
      if (pressures.size() != 1) return "中心気圧がわかりません";
      if (!positions.empty()) return "中心気圧の文に位置があります";
      if (state_.last_centre < 0 || state_.last_centre >= static_cast<int>(out_.items.size()))
        return "どの中心の気圧かわかりません";
      BulletinItem& centre = out_.items[state_.last_centre];
      centre.pressure = Checked(centre.kind + "の中心気圧", pressures[0]->pressure, kKiatuLimits);
      central_pressure_ = centre.kind + "の中心気圧 " + std::to_string(centre.pressure) + " hPa として入力します";
    } else if (!positions.empty()) {
      if (tail.empty()) return "位置だけでは何のことかわかりません";
      for (const Token* t : positions) {
        Point p;
        if (!PlaceOnMap(t->position, p.latitude, p.longitude)) return "";
        lead.push_back(p);
      }
    } else if (!pressures.empty()) {
      return "何の気圧かわかりません";
    }
    return Fronts(tail, lead);
  }

  std::string Fronts(const std::vector<Token>& tail, std::vector<Point> lead) {
    std::vector<Chain> chains;
    std::optional<Point> anchor;
    std::string_view anchor_word;
    for (const Token& t : tail) {
      switch (t.kind) {
        case Tok::FromCentre:
          if (state_.last_centre < 0 || state_.last_centre >= static_cast<int>(out_.items.size()))
            return "前線の出る中心がありません";
          anchor = Point{out_.items[state_.last_centre].latitude, out_.items[state_.last_centre].longitude};
          anchor_word = kFromCentre;
          break;
        case Tok::FromThere:
        case Tok::AgainFromThere: {
          // "そこから" is where the last front ends; "また、そこから" is where
          // it began, the point it shares with the front now named (the
          // warm and the cold front both leave the end of the occlusion).
          const bool again = t.kind == Tok::AgainFromThere;
          const std::string_view said = again ? "「また、そこから」" : "「そこから」";
          if (!lead.empty()) return "前線の種類がわかりません";
          std::optional<Point> from;
          if (!chains.empty()) {
            if (chains.back().points.empty()) return std::string(said) + "の前の前線に位置がありません";
            from = again ? chains.back().points.front() : chains.back().points.back();
          } else {
            from = again ? state_.last_front_start : state_.last_front_end;
          }
          if (!from) return std::string(said) + "の前の前線がありません";
          anchor = from;
          anchor_word = kFromThere;
          break;
        }
        case Tok::Front: {
          Chain c;
          c.kind = std::string(t.word);
          if (anchor) {
            c.points.push_back(*anchor);
            c.anchor = anchor_word;
          }
          if (chains.empty()) {
            c.points.insert(c.points.end(), lead.begin(), lead.end());
            lead.clear();
          }
          chains.push_back(std::move(c));
          break;
        }
        case Tok::Position: {
          Point p;
          if (!PlaceOnMap(t.position, p.latitude, p.longitude)) return "";
          if (chains.empty())
            lead.push_back(p);
          else
            chains.back().points.push_back(p);
          break;
        }
        case Tok::Pressure:
          return "前線の文に気圧があります";
        case Tok::Centre:
          // A centre after the front's points would add its place to the front.
          return "前線と中心が一つの文にあります";
        default:
          break;  // "中心気圧" or "等圧線" do not come here
      }
    }
    if (!lead.empty()) return "前線の種類がわかりません";
    for (const Chain& c : chains)
      if (c.points.size() < 2) return "前線の位置が足りません";
    for (const Chain& c : chains) {
      for (std::size_t i = 0; i < c.points.size(); ++i) {
        BulletinItem item;
        item.line = line_;
        item.kind = c.kind;
        item.latitude = c.points[i].latitude;
        item.longitude = c.points[i].longitude;
        if (i == 0 && !c.anchor.empty() && MarkerFits(c.anchor, item)) item.marker = std::string(c.anchor);
        out_.items.push_back(item);
      }
      state_.last_front_start = c.points.front();
      state_.last_front_end = c.points.back();
    }
    return "";
  }

  // Whether the user could have made the first point of a front with the
  // marker button: the row before must be the low (for "中心から") or the low
  // or a front point (for "そこから"), at the same place.
  bool MarkerFits(std::string_view marker, const BulletinItem& item) const {
    if (out_.items.empty()) return false;
    const BulletinItem& before = out_.items.back();
    if (before.latitude != item.latitude || before.longitude != item.longitude) return false;
    return marker == kFromCentre ? before.kind == kLow : (before.kind == kLow || IsFront(before.kind));
  }

  std::string Isobar(const std::vector<Token>& tokens) {
    int pressures = 0, pressure = 0;
    std::vector<Point> points;
    for (const Token& t : tokens) {
      if (t.kind == Tok::Pressure) {
        ++pressures;
        pressure = t.pressure;
      } else if (t.kind == Tok::Position) {
        Point p;
        if (!PlaceOnMap(t.position, p.latitude, p.longitude)) return "";
        points.push_back(p);
      } else if (t.kind != Tok::Isobar) {
        return "等圧線の文に等圧線でないものがあります";
      }
    }
    if (pressures != 1) return "等圧線の気圧がわかりません";
    if (points.empty()) return "等圧線の位置がありません";
    pressure = Checked("等圧線の気圧", pressure, kKiatuLimits);
    for (const Point& p : points) {
      BulletinItem item;
      item.line = line_;
      item.kind = std::string(kIsobarPoint);
      item.latitude = p.latitude;
      item.longitude = p.longitude;
      item.pressure = pressure;
      out_.items.push_back(item);
    }
    return "";
  }

  BulletinText& out_;
  Section section_ = Section::None;
  int line_ = 0;
  std::string sentence_;
  std::string done_;               // what was done with the sentence, when it gave something
  std::vector<std::string> said_;  // the review's words on it
  FisheryState state_;
  bool off_map_ = false;
  std::optional<std::string> central_pressure_;  // the words for a "中心気圧は…" sentence used
};

}  // namespace

std::string FoldWidth(std::string_view utf8) { return Utf8Of(FoldCharacters(LayoutCharacters(utf8))); }

BulletinText ParseBulletinText(std::string_view bytes) {
  BulletinText out;
  std::optional<std::u32string> text = TextOf(bytes);
  if (!text) {
    out.review.push_back({0, ReviewKind::NotUnderstood, "文字の文書ではありません（何も読めません）"});
    return out;
  }
  Parser parser(out);
  for (const Sentence& s : SplitSentences(*text)) parser.Sentence(s);
  std::stable_sort(out.review.begin(), out.review.end(),
                   [](const ReviewEntry& a, const ReviewEntry& b) { return a.line < b.line; });
  return out;
}

bool BulletinFits(const ObservationStore& store, const BulletinText& text) {
  const int ships = text.ships.empty() ? store.SenpakuSu : static_cast<int>(text.ships.size());
  const int items = text.items.empty() ? FisheryEntriesInUse(store) : static_cast<int>(text.items.size());
  return PointListHasRoom(store, ships, items);
}

BulletinRows ApplyBulletinText(ObservationStore& store, const BulletinText& text) {
  BulletinRows rows;
  for (const BulletinStation& s : text.stations) {
    if (s.index >= store.TitenSu) continue;
    PutStationReport(store, s.index, {s.direction, s.force, s.weather, s.pressure, s.temperature});
    std::string row = s.no_report ? store.TitenMei[s.index]
                                  : StationRowFromTugi(store.TitenMei[s.index], DirectionName(s.direction),
                                                       std::to_string(s.force), WeatherName(s.weather),
                                                       std::to_string(s.pressure), std::to_string(s.temperature));
    auto same =
        std::find_if(rows.stations.begin(), rows.stations.end(), [&s](const auto& r) { return r.first == s.index; });
    if (same != rows.stations.end())
      same->second = std::move(row);
    else
      rows.stations.emplace_back(s.index, std::move(row));
  }
  if (!text.ships.empty()) {
    for (int i = 0; i < std::min<int>(store.SenpakuSu, kCapacity); ++i) store.SenpakuData[i] = {};
    rows.ships_replaced = true;
    for (std::size_t k = 0; k < text.ships.size() && k < kCapacity; ++k) {
      const BulletinShip& s = text.ships[k];
      store.SenpakuData[k] = {};
      PutShipReport(store, static_cast<int>(k), {s.latitude, s.longitude, s.direction, s.force, s.weather, s.pressure});
      rows.ships.push_back(ShipRow(std::to_string(s.latitude), std::to_string(s.longitude), DirectionName(s.direction),
                                   std::to_string(s.force), WeatherName(s.weather), std::to_string(s.pressure)));
    }
    store.SenpakuSu = static_cast<int16_t>(rows.ships.size());
  }
  if (!text.items.empty()) {
    for (int i = 0; i < std::min<int>(FisheryEntriesInUse(store), kCapacity); ++i) {
      store.GyogyouKiatu[i] = 0;
      store.GyogyouSyurui[i].clear();
    }
    rows.items_replaced = true;
    for (std::size_t k = 0; k < text.items.size() && k < kCapacity; ++k) {
      const BulletinItem& item = text.items[k];
      store.GyogyouIti[k] = {item.longitude, item.latitude};
      store.GyogyouKiatu[k] = IsFront(item.kind) ? 0 : item.pressure;
      if (item.marker.empty()) {
        store.GyogyouSyurui[k] = item.kind;
        const std::string pressure = item.pressure == 0 ? std::string() : std::to_string(item.pressure);
        rows.items.push_back(
            FisheryRowFromTugi(std::to_string(item.latitude), std::to_string(item.longitude), pressure, item.kind));
      } else {
        // The marker row is made first and keeps its word; the front point
        // entered after it gives the store the front's kind.
        store.GyogyouSyurui[k] = item.marker;
        rows.items.push_back(MarkerRow(store, static_cast<int>(k)));
        store.GyogyouSyurui[k] = item.kind;
      }
    }
    store.GyogyouSu = static_cast<int16_t>(rows.items.size());
  }
  store.InvalidatePressureField();
  return rows;
}

std::string ReviewLines(const std::vector<ReviewEntry>& review) {
  std::string out;
  for (const ReviewEntry& e : review) {
    if (e.line > 0) out += std::to_string(e.line) + "行目　";
    out += e.text;
    out += "\n";
  }
  return out;
}

std::string ReviewText(const BulletinText& text) {
  std::string out = std::to_string(text.sentences_used) + " の文から入力しました（各地の天気 " +
                    std::to_string(text.stations.size()) + "、船舶の報告 " + std::to_string(text.ships.size()) +
                    "、漁業気象 " + std::to_string(text.items.size()) + " 行）。\n";
  // A text that could not be read at all has no sentences, only the reason.
  if (text.sentences.empty()) return out + ReviewLines(text.review);
  for (const SentenceNote& n : text.sentences)
    out += std::to_string(n.line) + "行目　「" + Visible(n.sentence) + "」\n　　" + n.done + "\n";
  return out;
}

}  // namespace soraz
