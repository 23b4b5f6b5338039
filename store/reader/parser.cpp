// The reader of the whole text: its sentences in turn, each taken by the
// first of the forms it fits (a heading, a ship's position, a station's
// name, the fishery bulletin), with its fate in the review.
#include <algorithm>
#include <string>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/reader/decoding.h"
#include "store/reader/field_forms.h"
#include "store/reader/fishery.h"
#include "store/reader/fishery_words.h"
#include "store/reader/places.h"
#include "store/reader/scanning.h"
#include "store/reader/sentences.h"
#include "store/reader/wording.h"

namespace soraz {

namespace {

using namespace reader;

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

constexpr std::string_view kDe = "では";

// The name of a sea before a ship's position ("本州南方の"), which the ship
// window has no place for.
bool SeaName(std::string_view prefix) {
  constexpr std::size_t kLongest = 45;  // bytes of UTF-8, fifteen characters
  if (prefix.size() > kLongest || !prefix.ends_with("の")) return false;
  for (std::string_view no : {"では", "は", "、", ",", "気圧", "前線", "台風", "等圧線"})
    if (prefix.find(no) != std::string_view::npos) return false;
  return std::none_of(prefix.begin(), prefix.end(), IsDigit);
}

bool FieldsRead(std::string_view rest) {
  EatSeparators(rest);
  return ReadFields(rest).problem.empty();
}

class Parser {
 public:
  explicit Parser(BulletinText& out) : out_(out), review_(out.review), fishery_(out, review_) {}

  void Read(const Sentence& s) {
    review_.Begin(s.line, s.text);
    const int used_before = out_.sentences_used;
    Take(s);
    out_.sentences.push_back({s.line, s.text, out_.sentences_used > used_before, review_.Fate()});
  }

 private:
  void Take(const Sentence& s) {
    std::string_view text = s.text;
    if (HandleHeading(text)) return;
    if (!s.ended) return review_.Review(ReviewKind::CutShort, "文が途中で終わっています（使いません）", true);
    if (TryShip(text) || TryStation(text) || TryStationWithWa(text) || TryPlaceNotOnMap(text)) return;
    if (section_ == Section::Fishery || HasFisheryWords(text)) return fishery_.Read(text);
    review_.NotUnderstood(kNoWordKnown);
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
      text.remove_prefix(at + h.phrase.size());
      Eat(text, "です");
      EatSeparators(text);
      if (text.empty()) review_.Done("見出しです（" + std::string(h.phrase) + "）");
      return text.empty();
    }
    // The opening and closing words of the broadcast.
    if (text.find("気象通報") != std::string_view::npos && text.find("では") == std::string_view::npos) {
      review_.Done("始めか終わりのことばです");
      return true;
    }
    return text.empty();
  }

  // "[海の名前の]北緯…、東経…では、…": a ship's report. In the fishery part
  // a position with a pressure before "では" is a centre's.
  bool TryShip(std::string_view text) {
    std::string_view ship = text;
    const std::size_t position_at = std::min(text.find("北緯"), text.find("南緯"));
    if (position_at != std::string_view::npos && position_at > 0 && SeaName(text.substr(0, position_at)))
      ship = text.substr(position_at);
    if (!ship.starts_with("北緯") && !ship.starts_with("南緯")) return false;
    Position p;
    const PositionResult r = EatPosition(ship, p);
    if (r == PositionResult::Impossible && section_ != Section::Fishery) {
      review_.NotUnderstood("ありえない緯度・経度です");
      return true;
    }
    const std::size_t at = ship.find(kDe);
    if (r != PositionResult::Ok || at == std::string_view::npos ||
        ship.substr(0, at).find_first_of("0123456789") != std::string_view::npos ||
        (section_ == Section::Fishery && ship.find("ヘクトパスカル") <= at))
      return false;
    Ship(p, ship.substr(at + kDe.size()));
    return true;
  }

  bool TryStation(std::string_view text) {
    const std::size_t at = text.find(kDe);
    if (at == std::string_view::npos || at == 0) return false;
    const auto index = StationIndex(text.substr(0, at));
    if (!index) return false;
    Station(*index, text.substr(0, at), text.substr(at + kDe.size()));
    return true;
  }

  // "ウラジオストクは入電がありません": the name with は, not では.
  bool TryStationWithWa(std::string_view text) {
    for (std::size_t wa = text.find("は"); wa != std::string_view::npos; wa = text.find("は", wa + 1)) {
      const auto index = wa > 0 ? StationIndex(text.substr(0, wa)) : std::nullopt;
      const std::string_view rest = text.substr(wa + std::string_view("は").size());
      if (!index || !FieldsRead(rest)) continue;
      Station(*index, text.substr(0, wa), rest);
      return true;
    }
    return false;
  }

  // A report of a place the map does not have. A place with numbers in it
  // is a position not understood, not a station's name ("北緯35.5度、東経
  // 140度では、…").
  bool TryPlaceNotOnMap(std::string_view text) {
    const std::size_t at = text.find(kDe);
    if (at == std::string_view::npos || at == 0 || !FieldsRead(text.substr(at + kDe.size()))) return false;
    const std::string_view place = text.substr(0, at);
    if (std::any_of(place.begin(), place.end(), IsDigit))
      review_.NotUnderstood("位置がわかりません：" + Visible(place));
    else
      review_.Review(ReviewKind::NotOnMap, "地図にない地点です（使いません）：" + Visible(place));
    return true;
  }

  void Station(int index, std::string_view name, std::string_view rest) {
    EatSeparators(rest);
    const Fields f = ReadFields(rest);
    if (!f.problem.empty()) return review_.NotUnderstood(f.problem);
    BulletinStation s;
    s.line = review_.line();
    s.index = index;
    s.no_report = f.no_report;
    const std::string who(name);
    if (!f.no_report) {
      if (!EmptiesAllowed(who, f, true)) return;
      s.direction = f.direction.value.value_or(0);
      s.force = review_.Checked(who + "の風力", f.force.value.value_or(0), kHuuryokuLimits);
      s.pressure = f.pressure.value ? review_.Checked(who + "の気圧", *f.pressure.value, kKiatuLimits) : 0;
      s.temperature = review_.Checked(who + "の気温", f.temperature.value.value_or(0), kOndoLimits);
      s.weather = f.weather.value.value_or(kUnknownWeather);
      // As the window's `Tugi` has it: no force, pressure or temperature is
      // no report, and no weather is kept for it.
      if (s.force == 0 && s.pressure == 0 && s.temperature == 0) s.weather = 0;
    }
    out_.stations.push_back(s);
    ++out_.sentences_used;
    review_.Done(who + (f.no_report ? "は入電なしとして入力します" : "の報告として入力します"));
  }

  void Ship(const Position& p, std::string_view rest) {
    if (p.off_map) return review_.Review(ReviewKind::NotOnMap, "地図の外の位置です（使いません）", true);
    EatSeparators(rest);
    const Fields f = ReadFields(rest);
    if (!f.problem.empty()) return review_.NotUnderstood(f.problem);
    if (f.no_report) return review_.Review(ReviewKind::NotUsed, "入電のない船の報告です（使いません）", true);
    if (!EmptiesAllowed("船", f, false)) return;
    BulletinShip s;
    s.line = review_.line();
    review_.WholeDegrees(p, s.latitude, s.longitude);
    s.direction = f.direction.value.value_or(0);
    s.force = review_.Checked("船の風力", f.force.value.value_or(0), kHuuryokuLimits);
    s.weather = f.weather.value.value_or(kUnknownWeather);
    s.pressure = f.pressure.value ? review_.Checked("船の気圧", *f.pressure.value, kKiatuLimits) : 0;
    if (f.temperature.said) review_.Review(ReviewKind::NotUsed, "船の気温は入力する所がありません（使いません）");
    out_.ships.push_back(s);
    ++out_.sentences_used;
    review_.Done(PositionText(s.latitude, s.longitude) + "の船舶の報告として入力します");
  }

  // A field said as "不明" stays empty where the entry windows have an
  // empty for it (no pressure; no wind, force 0). The temperature and the
  // direction of a wind with a force have none: any value put there would
  // be one the bulletin did not say, so the report is not entered. False
  // when it is not.
  bool EmptiesAllowed(const std::string& who, const Fields& f, bool station) {
    if (station && f.temperature.Unknown()) {
      review_.Review(ReviewKind::Unknown, who + "の気温は不明です（気温は空けておけないので、この報告は入力しません）",
                     true);
      return false;
    }
    // A report without its temperature would show 0 ℃ on the map.
    if (station && !f.temperature.said) {
      review_.Review(ReviewKind::Unknown,
                     who + "の気温がありません（気温は空けておけないので、この報告は入力しません）", true);
      return false;
    }
    if (f.direction.Unknown() && f.force.value.value_or(0) > 0) {
      review_.Review(ReviewKind::Unknown,
                     who + "の風向は不明です（風力のある風の風向は空けておけないので、この報告は入力しません）", true);
      return false;
    }
    // The windows' force 0 is their empty wind, as the bulletin written
    // from them says "風向・風力不明" for it: told beside the sentence only.
    if (f.force.Unknown() || f.direction.Unknown())
      review_.Aside("風向・風力は不明です（風力 0 として空けておきます）");
    if (f.pressure.Unknown()) review_.Review(ReviewKind::Unknown, who + "の気圧は不明です（空けておきます）");
    return true;
  }

  BulletinText& out_;
  SentenceReview review_;
  FisheryReader fishery_;
  Section section_ = Section::None;
};

}  // namespace

BulletinText ParseBulletinText(std::string_view bytes) {
  BulletinText out;
  std::optional<std::u32string> text = TextOf(bytes);
  if (!text) {
    out.review.push_back({0, ReviewKind::NotUnderstood, "文字の文書ではありません（何も読めません）"});
    return out;
  }
  Parser parser(out);
  for (const Sentence& s : SplitSentences(*text)) parser.Read(s);
  std::stable_sort(out.review.begin(), out.review.end(),
                   [](const ReviewEntry& a, const ReviewEntry& b) { return a.line < b.line; });
  return out;
}

}  // namespace soraz
