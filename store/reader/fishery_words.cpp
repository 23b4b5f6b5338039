#include "store/reader/fishery_words.h"

#include <algorithm>
#include <iterator>

#include "store/codes.h"
#include "store/reader/decoding.h"
#include "store/reader/field_forms.h"
#include "store/reader/scanning.h"
#include "store/reader/wording.h"

namespace soraz::reader {

namespace {

// The words that make the items, tried in this order at each place of the
// sentence.
struct ItemWord {
  std::string_view word;
  Tok kind;
};
constexpr ItemWord kItemWords[] = {
    {"中心気圧", Tok::CentralPressure},
    {kFromCentre, Tok::FromCentre},
    {"また、そこから", Tok::AgainFromThere},
    {"また,そこから", Tok::AgainFromThere},
    {"またそこから", Tok::AgainFromThere},
    {kFromThere, Tok::FromThere},
    {kIsobarPoint, Tok::Isobar},
    {kWarmFront, Tok::Front},
    {kColdFront, Tok::Front},
    {kStationaryFront, Tok::Front},
    {kOccludedFront, Tok::Front},
    {kHigh, Tok::Centre},
    {kLow, Tok::Centre},
    {kTyphoon, Tok::Centre},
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

// The characters after a number, to show it with: up to three, as the
// sentence has them.
std::string FewCharacters(std::string_view s) {
  std::size_t end = 0;
  for (int k = 0; k < 3 && end < s.size(); ++k) {
    char32_t cp;
    if (!NextCodePoint(s, end, cp)) ++end;
  }
  return Visible(s.substr(0, end));
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view sentence) : s_(sentence) {}

  FisheryTokens Tokens() {
    while (!s_.empty() && out_.stop == FisheryTokens::Stop::None)
      if (!PositionToken() && !Number() && !AreaPoint() && !ItemWordToken() && !ForecastWord() && !UnusedWordToken())
        SkipCharacter();
    return std::move(out_);
  }

 private:
  bool PositionToken() {
    Position p;
    const PositionResult r = EatPosition(s_, p);
    if (r == PositionResult::Impossible) out_.stop = FisheryTokens::Stop::ImpossiblePosition;
    if (r != PositionResult::Ok) return r == PositionResult::Impossible;
    if (p.off_map) out_.stop = FisheryTokens::Stop::OffMap;
    out_.tokens.push_back({Tok::Position, p, 0, {}});
    return true;
  }

  // A pressure, or a number of a unit the store has no place for; "15から
  // 20メートル": the first number of a range has the unit of the last.
  bool Number() {
    if (!IsDigit(s_[0])) return false;
    std::string_view u = s_;
    const auto v = EatInt(u);
    if (v && EatPressureUnit(u)) {
      out_.tokens.push_back({Tok::Pressure, {}, *v, {}});
      s_ = u;
      return true;
    }
    std::size_t n = 0;
    while (n < s_.size() && (IsDigit(s_[n]) || (s_[n] == '.' && n + 1 < s_.size() && IsDigit(s_[n + 1])))) ++n;
    const std::string_view number = s_.substr(0, n);
    s_.remove_prefix(n);
    std::string_view range = s_;
    if (Eat(range, "から") && !range.empty() && IsDigit(range[0])) {
      s_ = range;
      return true;
    }
    const bool known = std::any_of(std::begin(kUnusedUnits), std::end(kUnusedUnits),
                                   [this](std::string_view unit) { return s_.starts_with(unit); });
    if (!known && out_.unknown_number.empty()) out_.unknown_number = "「" + Visible(number) + FewCharacters(s_) + "」";
    return true;
  }

  // A corner of a sea area as the warnings give it, "(30、130)": degrees of
  // latitude and longitude.
  bool AreaPoint() {
    std::string_view t = s_;
    if (!Eat(t, "(")) return false;
    const auto latitude = EatInt(t);
    EatSeparators(t);
    const auto longitude = EatInt(t);
    if (!latitude || !longitude || !Eat(t, ")") || *latitude > 90 || *longitude > 180) return false;
    s_ = t;
    out_.tokens.push_back({Tok::Position, {static_cast<double>(*latitude), static_cast<double>(*longitude)}, 0, {}});
    return true;
  }

  bool ItemWordToken() {
    for (const ItemWord& w : kItemWords)
      if (Eat(s_, w.word)) {
        out_.tokens.push_back({w.kind, {}, 0, w.word});
        return true;
      }
    return false;
  }

  bool ForecastWord() {
    for (std::string_view f : kForecastWords)
      if (Eat(s_, f)) return out_.forecast = true;
    return false;
  }

  bool UnusedWordToken() {
    for (const UnusedWord& u : kUnusedWords)
      if (Eat(s_, u.word)) {
        if (std::find(out_.unused.begin(), out_.unused.end(), u.what) == out_.unused.end())
          out_.unused.push_back(u.what);
        return true;
      }
    return false;
  }

  void SkipCharacter() {
    std::size_t i = 0;
    char32_t cp;
    if (!NextCodePoint(s_, i, cp)) i = 1;
    s_.remove_prefix(i);
  }

  std::string_view s_;
  FisheryTokens out_;
};

}  // namespace

bool FisheryTokens::Has(Tok kind) const {
  return std::any_of(tokens.begin(), tokens.end(), [kind](const Token& t) { return t.kind == kind; });
}

FisheryTokens FisheryTokensOf(std::string_view sentence) { return Tokenizer(sentence).Tokens(); }

bool HasFisheryWords(std::string_view sentence) {
  for (std::string_view w : {"高気圧", "低気圧", "台風", "前線", "等圧線"})
    if (sentence.find(w) != std::string_view::npos) return true;
  return false;
}

}  // namespace soraz::reader
