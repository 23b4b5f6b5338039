#include "store/bulletin_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "store/codes.h"
#include "store/entry_rows.h"

namespace soraz {

namespace {

// By table row. Where the broadcast now uses another name than the table
// (ウラジオ, 漢口, ラワーグ …) the text says today's name, which the reader
// knows as an alias of the same row.
// clang-format off
constexpr std::array<SpokenName, kStationCount> kSpokenNames = {{
    {"石垣島", "いしがきじま"}, {"那覇", "なは"}, {"南大東島", "みなみだいとうじま"}, {"名瀬", "なぜ"},
    {"鹿児島", "かごしま"}, {"福江", "ふくえ"}, {"厳原", "いづはら"}, {"足摺岬", "あしずりみさき"},
    {"室戸岬", "むろとみさき"}, {"松山", "まつやま"}, {"浜田", "はまだ"}, {"西郷", "さいごう"},
    {"大阪", "おおさか"}, {"潮岬", "しおのみさき"}, {"八丈島", "はちじょうじま"}, {"大島", "おおしま"},
    {"御前崎", "おまえざき"}, {"銚子", "ちょうし"}, {"前橋", "まえばし"}, {"小名浜", "おなはま"},
    {"輪島", "わじま"}, {"相川", "あいかわ"}, {"仙台", "せんだい"}, {"宮古", "みやこ"},
    {"秋田", "あきた"}, {"函館", "はこだて"}, {"浦河", "うらかわ"}, {"根室", "ねむろ"},
    {"稚内", "わっかない"}, {"ポロナイスク", "ぽろないすく"}, {"シムシル島", "しむしるとう"},
    {"マツア島", "まつあとう"}, {"ハバロフスク", "はばろふすく"}, {"ダリネゴルスク", "だりねごるすく"},
    {"ウラジオストク", "うらじおすとく"}, {"ソウル", "そうる"}, {"ウルルン島", "うるるんとう"},
    {"釜山", "ぷさん"}, {"モッポ", "もっぽ"}, {"チェジュ", "ちぇじゅ"}, {"台北", "たいぺい"},
    {"恒春", "こうしゅん"}, {"長春", "ちょうしゅん"}, {"北京", "ぺきん"}, {"大連", "だいれん"},
    {"青島", "ちんたお"}, {"上海", "しゃんはい"}, {"武漢", "ぶかん"}, {"アモイ", "あもい"},
    {"ホンコン", "ほんこん"}, {"バスコ", "ばすこ"}, {"マニラ", "まにら"}, {"父島", "ちちじま"},
    {"富士山", "ふじさん"},
}};

// In the order of kDirectionNames.
constexpr std::array<std::string_view, 16> kDirectionKana = {
    "きた", "ほくほくせい", "ほくせい", "せいほくせい", "にし", "せいなんせい", "なんせい", "なんなんせい",
    "みなみ", "なんなんとう", "なんとう", "とうなんとう", "ひがし", "とうほくとう", "ほくとう", "ほくほくとう"};

// The broadcast's words for the ten kinds of the entry windows; the last is
// "不明", which is read out as "天気不明".
constexpr std::array<SpokenName, 11> kWeatherWords = {{
    {"快晴", "かいせい"}, {"晴れ", "はれ"}, {"曇り", "くもり"}, {"雨", "あめ"}, {"雪", "ゆき"},
    {"みぞれ", "みぞれ"}, {"あられ", "あられ"}, {"ひょう", "ひょう"}, {"雷", "かみなり"}, {"霧", "きり"},
    {"不明", "ふめい"},
}};

// The fishery kinds of codes.h, in their order.
constexpr std::array<std::string_view, 8> kKindKana = {
    "こうきあつ", "ていきあつ", "たいふう", "おんだんぜんせん", "かんれいぜんせん", "ていたいぜんせん",
    "へいそくぜんせん", "とうあつせん"};
// clang-format on

constexpr std::string_view kDigitKana[] = {"", "いち", "に", "さん", "よん", "ご", "ろく", "なな", "はち", "きゅう"};
constexpr std::string_view kHundredKana[] = {"",         "ひゃく",     "にひゃく",   "さんびゃく", "よんひゃく",
                                             "ごひゃく", "ろっぴゃく", "ななひゃく", "はっぴゃく", "きゅうひゃく"};
constexpr std::string_view kThousandKana[] = {"",       "せん",     "にせん",   "さんぜん", "よんせん",
                                              "ごせん", "ろくせん", "ななせん", "はっせん", "きゅうせん"};

// Every ninth station is read in the long form, with its labels, and its
// pressure in full: the listener who lost the thread finds it again.
constexpr int kLongFormEvery = 9;
constexpr std::string_view kSummit = "富士山";

int KindIndex(std::string_view kind) {
  for (std::size_t i = 0; i < kFisheryKinds.size(); ++i)
    if (kFisheryKinds[i] == kind) return static_cast<int>(i);
  return -1;
}

// The numbers the published form reads out, and the reader reads back as
// they stand: whole and of four digits at most (the spoken form has no
// words beyond).
constexpr int32_t kLargestSaid = 9999;
bool Sayable(int32_t v) { return v >= 0 && v <= kLargestSaid; }

// A pressure of a station or ship: of one or two digits the reader takes
// for 10xx hPa, as the announcer's short form.
bool ReportPressureSayable(int32_t hpa) { return hpa == 0 || (hpa >= 100 && hpa <= kLargestSaid); }

bool PlaceSayable(int32_t latitude, int32_t longitude) {
  return latitude >= 0 && latitude <= 90 && longitude >= 0 && longitude <= 180;
}

// One sentence in both spellings at once.
class Sentence {
 public:
  Sentence& Say(std::string_view text, std::string_view kana) {
    text_ += text;
    kana_ += kana;
    return *this;
  }
  Sentence& Say(std::string_view word) { return Say(word, word); }  // kana already
  Sentence& Number(int n) {
    text_ += std::to_string(n);
    kana_ += NumberKana(n);
    return *this;
  }
  Sentence& Comma() { return Say("、"); }
  Sentence& Position(int32_t latitude, int32_t longitude) {
    Say("北緯", "ほくい").Number(latitude).Say("度", "ど").Comma();
    return Say("東経", "とうけい").Number(longitude).Say("度", "ど");
  }
  Sentence& Pressure(int hpa) { return Number(hpa).Say("ヘクトパスカル", "へくとぱすかる"); }
  BulletinSentence End(BulletinPart part, int entry) {
    Say("。");
    return {part, entry, std::move(text_), std::move(kana_)};
  }

 private:
  std::string text_, kana_;
};

void Wind(Sentence& s, int32_t direction, int32_t force) {
  // The store keeps no difference between a calm and a wind nobody
  // measured: a force of 0 has no direction in the entry windows either.
  if (force <= 0 || direction < 0 || direction >= static_cast<int32_t>(kDirectionNames.size())) {
    s.Say("風向・風力不明", "ふうこうふうりょくふめい");
    return;
  }
  s.Say(kDirectionNames[direction], kDirectionKana[direction]).Say("の風", "のかぜ").Comma();
  s.Say("風力", "ふうりょく").Number(force);
}

const SpokenName& Weather(int32_t code) {
  return code >= 0 && code < kUnknownWeather ? kWeatherWords[code] : kWeatherWords[kUnknownWeather];
}

void Temperature(Sentence& s, int32_t celsius) {
  if (celsius < 0) s.Say("マイナス", "まいなす");
  s.Number(std::abs(celsius)).Say("度", "ど");
}

// What of a station's or ship's report the published form cannot carry, in
// words; empty when it carries all of it.
std::string ReportUncarried(int32_t direction, int32_t force, int32_t weather, int32_t pressure) {
  if (!Sayable(force)) return "風力 " + std::to_string(force);
  if (force > 0 && (direction < 0 || direction >= static_cast<int32_t>(kDirectionNames.size())))
    return "風向の番号 " + std::to_string(direction);
  if (weather < 0 || weather > kUnknownWeather) return "天気の番号 " + std::to_string(weather);
  if (!ReportPressureSayable(pressure)) return "気圧 " + std::to_string(pressure);
  return "";
}

class Writer {
 public:
  explicit Writer(WrittenBulletin& out) : out_(out) {}

  void Opening() { Add(Sentence().Say("気象通報です", "きしょうつうほうです").End(BulletinPart::Opening, -1)); }
  void Closing() {
    Add(Sentence()
            .Say("これで気象通報を終わります", "これできしょうつうほうをおわります")
            .End(BulletinPart::Closing, -1));
  }

  void Stations(const std::vector<StationReading>& stations) {
    if (std::none_of(stations.begin(), stations.end(), [](const StationReading& r) { return StationReported(r); }))
      return;
    const BulletinPart part = BulletinPart::Stations;
    Add(Sentence().Say("はじめに各地の天気です", "はじめにかくちのてんきです").End(part, -1));
    bool full_pressure_said = false;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const int row = static_cast<int>(i);
      const StationReading& r = stations[i];
      if (row >= kStationCount) {
        out_.left_out.push_back("地点の表にない地点です：" + r.name);
        continue;
      }
      const SpokenName& name = kSpokenNames[row];
      Sentence s;
      s.Say(name.text, name.kana).Say("では", "では").Comma();
      if (!StationReported(r)) {
        Add(s.Say("入電がありません", "にゅうでんがありません").End(part, row));
        continue;
      }
      std::string uncarried = ReportUncarried(r.direction, r.force, r.weather, r.pressure);
      if (uncarried.empty() && std::abs(static_cast<int64_t>(r.temperature)) > kLargestSaid)
        uncarried = "気温 " + std::to_string(r.temperature);
      if (!uncarried.empty()) {
        out_.left_out.push_back(std::string(name.text) + "の報告は文にできません：" + uncarried);
        continue;
      }
      Reported(s, r, row, full_pressure_said);
      Add(s.End(part, row));
    }
  }

  // The values of a station's report; every ninth in the long form.
  static void Reported(Sentence& s, const StationReading& r, int row, bool& full_pressure_said) {
    const bool long_form = row % kLongFormEvery == 0;
    Wind(s, r.direction, r.force);
    s.Comma();
    const SpokenName& w = Weather(r.weather);
    if (long_form || r.weather >= kUnknownWeather || r.weather < 0) s.Say("天気", "てんき");
    s.Say(w.text, w.kana);
    // The summit's pressure is no sea-level pressure; it is not read out.
    if (r.pressure > 0 && kStations[row].name != kSummit) {
      const int32_t hpa = r.pressure;
      s.Comma();
      if (long_form) s.Say("気圧", "きあつ").Comma();
      // Once a pressure was read in full, the announcer gives those from
      // 1010 to 1099 hPa by their last two digits.
      if (!long_form && full_pressure_said && hpa >= 1010 && hpa <= 1099)
        s.Pressure(hpa - 1000);
      else
        s.Pressure(hpa);
      full_pressure_said = true;
    }
    s.Comma();
    if (long_form) s.Say("気温", "きおん");
    Temperature(s, r.temperature);
  }

  void Ships(const std::vector<ShipReading>& ships) {
    if (ships.empty()) return;
    const BulletinPart part = BulletinPart::Ships;
    Add(Sentence().Say("次に船舶の報告です", "つぎにせんぱくのほうこくです").End(part, -1));
    for (std::size_t i = 0; i < ships.size(); ++i) {
      const ShipReading& r = ships[i];
      std::string uncarried = ReportUncarried(r.direction, r.force, r.weather, r.pressure);
      if (!PlaceSayable(r.latitude, r.longitude))
        uncarried = "位置 " + std::to_string(r.latitude) + "、" + std::to_string(r.longitude);
      if (!uncarried.empty()) {
        out_.left_out.push_back("船舶の報告 " + std::to_string(i + 1) + " は文にできません：" + uncarried);
        continue;
      }
      Sentence s;
      s.Position(r.latitude, r.longitude).Say("では", "では").Comma();
      Wind(s, r.direction, r.force);
      const SpokenName& w = Weather(r.weather);
      s.Comma().Say("天気", "てんき").Say(w.text, w.kana);
      if (r.pressure > 0) s.Comma().Say("気圧", "きあつ").Pressure(r.pressure);
      Add(s.End(part, static_cast<int>(i)));
    }
  }

  void Fishery(const std::vector<FisheryReading>& items) {
    // The heading comes only when some item could be written.
    const std::size_t heading = out_.sentences.size();
    Add(Sentence().Say("次に漁業気象です", "つぎにぎょぎょうきしょうです").End(BulletinPart::Fishery, -1));
    for (std::size_t i = 0; i < items.size();) i = Item(items, i);
    if (out_.sentences.size() == heading + 1) out_.sentences.pop_back();
  }

 private:
  struct Point {
    int32_t latitude, longitude;
    bool operator==(const Point&) const = default;
  };

  static std::string PlaceText(const Point& p) {
    return "北緯" + std::to_string(p.latitude) + "度、東経" + std::to_string(p.longitude) + "度";
  }

  static Point PlaceOf(const FisheryReading& r) { return {r.latitude, r.longitude}; }

  void Add(BulletinSentence s) { out_.sentences.push_back(std::move(s)); }
  BulletinSentence EndItem(Sentence& s) { return s.End(BulletinPart::Fishery, fishery_count_++); }

  // Writes the sentence of the item at i (a centre, or a whole front or
  // isobar that begins there); the index of the item after it.
  std::size_t Item(const std::vector<FisheryReading>& items, std::size_t i) {
    const FisheryReading& r = items[i];
    const int kind = KindIndex(r.kind);
    if (kind < 0) {
      out_.left_out.push_back("漁業気象の種類がわかりません：" + (r.kind.empty() ? std::string("（なし）") : r.kind));
      return i + 1;
    }
    if (IsPressureCentre(r.kind)) {
      if (!PlaceSayable(r.latitude, r.longitude) || (r.pressure != 0 && !Sayable(r.pressure)))
        out_.left_out.push_back(r.kind + "は文にできません：" + PlaceText(PlaceOf(r)) + "、気圧 " +
                                std::to_string(r.pressure));
      else
        Centre(r, kKindKana[kind]);
      return i + 1;
    }
    // A front or an isobar is the run of its points, as the map draws it.
    std::size_t end = i + 1;
    while (end < items.size() && items[end].kind == r.kind &&
           (r.kind != kIsobarPoint || items[end].pressure == r.pressure))
      ++end;
    if (RunUncarried(items, i, end)) return end;
    std::vector<Point> points;
    for (std::size_t k = i; k < end; ++k) points.push_back(PlaceOf(items[k]));
    if (r.kind == kIsobarPoint)
      Isobar(points, r.pressure);
    else
      Front(r.kind, kKindKana[kind], points);
    return end;
  }

  // Whether the run of a front's or an isobar's points [i, end) has one the
  // text cannot say (named then): a front's points hold no pressure.
  bool RunUncarried(const std::vector<FisheryReading>& items, std::size_t i, std::size_t end) {
    for (std::size_t k = i; k < end; ++k) {
      const FisheryReading& p = items[k];
      if (PlaceSayable(p.latitude, p.longitude) &&
          (p.kind == kIsobarPoint ? p.pressure <= kLargestSaid : p.pressure == 0))
        continue;
      out_.left_out.push_back(p.kind + "は文にできません：" + PlaceText(PlaceOf(p)) + "、気圧 " +
                              std::to_string(p.pressure));
      return true;
    }
    return false;
  }

  void Centre(const FisheryReading& r, std::string_view kana) {
    const Point p = PlaceOf(r);
    const int32_t hpa = std::max(r.pressure, 0);
    Sentence s;
    if (r.kind == kTyphoon) {
      s.Say(r.kind, kana).Say("は", "は").Comma().Position(p.latitude, p.longitude);
      if (hpa > 0)
        s.Say("にあって", "にあって").Comma().Say("中心気圧は", "ちゅうしんきあつは").Pressure(hpa).Say("です");
      else
        s.Say("にあります");
    } else {
      s.Position(p.latitude, p.longitude).Say("には", "には").Comma();
      if (hpa > 0) s.Pressure(hpa).Say("の", "の");
      s.Say(r.kind, kana).Say("があります");
    }
    Add(EndItem(s));
    last_centre_ = p;
  }

  // A front that begins at the last centre is read "中心から", one that goes
  // on from where the last front ended "そこから": as the bulletin says it,
  // and as the reader makes the rows of the marker buttons from it.
  void Front(std::string_view kind, std::string_view kana, const std::vector<Point>& points) {
    if (points.size() < 2) {
      out_.left_out.push_back(std::string(kind) + "の位置が一つだけです：" + PlaceText(points[0]));
      return;
    }
    Sentence s;
    std::size_t first = 0;
    if (last_centre_ == points.front()) {
      s.Say("中心から", "ちゅうしんから");
      first = 1;
    } else if (last_front_end_ == points.front()) {
      s.Say("そこから");
      first = 1;
    }
    s.Say(kind, kana).Say("が", "が");
    for (std::size_t k = first; k < points.size(); ++k) {
      s.Position(points[k].latitude, points[k].longitude);
      if (k + 1 == points.size()) break;
      if (k == 0)
        s.Say("から", "から");
      else
        s.Say("を通って", "をとおって");
      s.Comma();
    }
    s.Say("にのびています", "にのびています");
    Add(EndItem(s));
    last_front_end_ = points.back();
  }

  void Isobar(const std::vector<Point>& points, int32_t pressure) {
    if (pressure <= 0) {
      out_.left_out.push_back("気圧のない等圧線です：" + PlaceText(points[0]));
      return;
    }
    Sentence s;
    s.Pressure(pressure).Say("の等圧線は", "のとうあつせんは").Comma();
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (k > 0) s.Comma();
      s.Position(points[k].latitude, points[k].longitude);
    }
    s.Say("を通っています", "をとおっています");
    Add(EndItem(s));
  }

  WrittenBulletin& out_;
  int fishery_count_ = 0;
  std::optional<Point> last_centre_, last_front_end_;
};

}  // namespace

bool WrittenBulletin::Empty() const {
  return std::none_of(sentences.begin(), sentences.end(), [](const BulletinSentence& s) { return s.entry >= 0; });
}

WrittenBulletin WriteBulletin(const ObservationFileData& entries) {
  WrittenBulletin out;
  Writer w(out);
  w.Opening();
  w.Stations(entries.stations);
  w.Ships(entries.ships);
  w.Fishery(entries.items);
  w.Closing();
  if (out.Empty()) out.sentences.clear();
  return out;
}

std::string BulletinTextOf(const WrittenBulletin& bulletin) {
  std::string out;
  for (std::size_t i = 0; i < bulletin.sentences.size(); ++i) {
    if (i > 0 && bulletin.sentences[i].part != bulletin.sentences[i - 1].part) out += "\n";
    out += bulletin.sentences[i].text;
    out += "\n";
  }
  return out;
}

const SpokenName& StationSpokenName(int index) { return kSpokenNames[std::clamp(index, 0, kStationCount - 1)]; }

std::string NumberKana(int n) {
  if (n <= 0) return "れい";
  n = std::min(n, 9999);
  std::string out(kThousandKana[n / 1000]);
  out += kHundredKana[n / 100 % 10];
  const int tens = n / 10 % 10, ones = n % 10;
  if (tens > 0) {
    if (tens > 1) out += kDigitKana[tens];
    out += "じゅう";
  }
  out += kDigitKana[ones];
  return out;
}

}  // namespace soraz
