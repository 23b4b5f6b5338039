#include "store/reader/field_forms.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/reader/scanning.h"
#include "store/reader/wording.h"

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

}  // namespace soraz

namespace soraz::reader {

// Taken before any other unit, so that "994mb" is never a number of metres.
bool EatPressureUnit(std::string_view& s) {
  if (Eat(s, "ヘクトパスカル") || Eat(s, "ミリバール") || Eat(s, "mbar") || Eat(s, "mb")) return true;
  if (s.size() >= 3 && (s[0] == 'h' || s[0] == 'H') && (s[1] == 'p' || s[1] == 'P') && (s[2] == 'a' || s[2] == 'A')) {
    s.remove_prefix(3);
    return true;
  }
  return false;
}

namespace {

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

}  // namespace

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

}  // namespace soraz::reader
