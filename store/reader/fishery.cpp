/*
 * Turns the tokens of a sentence into rows added to the shared bulletin, or into a pressure
 * written to the row of a centre named earlier. Read drives it: KeptOut stops sentences that can
 * give no rows, Interpret chooses between isobar, centres, central pressure and fronts, and Tell
 * reports what came of it. Sentences must be read in the order of the text, since state_ carries
 * the last centre's row index and the last front's end points from one to the next. Problems come
 * back as text, and an empty string means success.
 */
#include "store/reader/fishery.h"

#include <algorithm>

#include "store/codes.h"

namespace soraz::reader {

void FisheryReader::Read(std::string_view sentence) {
  const FisheryTokens t = FisheryTokensOf(sentence);
  if (KeptOut(t)) return;
  // Taken before Interpret, because its steps add rows, remarks and state as they go, and a front
  // can fail after the centres before it are already rows.
  const std::size_t items_before = out_.items.size();
  const SentenceReview::Mark said_before = review_.Here();
  const State state_before = state_;
  // Cleared for each sentence, as Tell takes a value found here for the work of this one.
  central_pressure_ = std::nullopt;
  const std::string problem = Interpret(t.tokens);
  if (!problem.empty()) {
    // Nothing of the sentence stays, nor what it would have left to refer
    // to, nor what was said of its values.
    out_.items.resize(items_before);
    review_.Rollback(said_before);
    // last_centre is an index and could otherwise lie past the shortened list. A centre or front
    // from before the failed sentence can still be referred to.
    state_ = state_before;
    return review_.NotUnderstood(problem);
  }
  Tell(t, out_.items.size() - items_before);
}

// The fates that keep the whole sentence out before its items are made.
bool FisheryReader::KeptOut(const FisheryTokens& t) {
  // The stops are tested first, because the tokenizer breaks off at such a position and the tokens
  // after it are absent.
  if (t.stop == FisheryTokens::Stop::ImpossiblePosition) {
    review_.NotUnderstood("ありえない緯度・経度です");
    return true;
  }
  if (t.stop == FisheryTokens::Stop::OffMap) {
    review_.Review(ReviewKind::NotOnMap, "地図の外の位置があります（使いません）", true);
    return true;
  }
  if (!t.unknown_number.empty()) {
    review_.NotUnderstood("わからない数があります：" + t.unknown_number);
    return true;
  }
  // Positions of a forecast are no analysis: the store holds none of them.
  const bool placed = t.Has(Tok::Position) || t.Has(Tok::Pressure);
  if (t.forecast && placed) {
    review_.Review(ReviewKind::NotUsed, "予報の位置です（予報は入力する所がありません。使いません）", true);
    return true;
  }
  // Positions without a centre or a front (a sea area), or a centre named
  // without a position or a pressure ("台風の中心付近の最大風速は…"), tell
  // only what the store has no place for.
  const bool only_unused = std::none_of(t.tokens.begin(), t.tokens.end(), [placed](const Token& k) {
    return k.kind != Tok::Position && k.kind != Tok::Pressure && (k.kind != Tok::Centre || placed);
  });
  // With no token, no unused word and no forecast the sentence goes on: Interpret finds no problem
  // in it, and Tell then reports that no word was known.
  if (!only_unused || (t.unused.empty() && !t.forecast)) return false;
  std::vector<std::string_view> what = t.unused;
  if (t.forecast) what.insert(what.begin(), "予報");
  review_.NothingForTheEntries(what, true);
  return true;
}

void FisheryReader::Tell(const FisheryTokens& t, std::size_t added) {
  if (added > 0) {
    std::vector<std::string> kinds;
    // The new rows are the last `added` ones. A low and three points of a warm front are told as 4
    // rows but two kinds.
    for (std::size_t k = out_.items.size() - added; k < out_.items.size(); ++k)
      if (std::find(kinds.begin(), kinds.end(), out_.items[k].kind) == kinds.end()) kinds.push_back(out_.items[k].kind);
    std::string list;
    for (const std::string& k : kinds) list += (list.empty() ? "" : "、") + k;
    review_.Done("漁業気象の " + std::to_string(added) + " 行として入力します（" + list + "）");
  } else if (central_pressure_) {
    review_.Done(*central_pressure_);
  }
  if (!t.unused.empty()) review_.NothingForTheEntries(t.unused, false);
  // A sentence counts once, however many rows it made. One that made nothing but held unused words
  // has been reported just above.
  if (added > 0 || central_pressure_)
    ++out_.sentences_used;
  else if (t.unused.empty())
    review_.NotUnderstood(kNoWordKnown);
}

std::string FisheryReader::Interpret(const std::vector<Token>& tokens) {
  if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Tok::Isobar; }))
    return Isobar(tokens);
  // The head makes the centres before the tail is read, so in "低気圧 (position, pressure) 中心から温暖前線…"
  // the marker word finds the low of the same sentence as last_centre.
  const auto split = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.kind == Tok::Front || t.kind == Tok::FromCentre || t.kind == Tok::FromThere ||
           t.kind == Tok::AgainFromThere;
  });
  const std::vector<Token> tail(split, tokens.end());
  const Head head = HeadOf(tokens.begin(), split);
  // "低気圧の中心から…": the centre of an earlier sentence, named again.
  const bool reference = !tail.empty() && tail.front().kind == Tok::FromCentre && head.positions.empty();
  std::vector<Point> lead;
  std::string problem;
  if (!head.centres.empty() && !reference) {
    problem = Centres(head);
  } else if (head.centres.empty() && head.central_pressure) {
    problem = CentralPressure(head);
  } else if (!head.positions.empty()) {
    if (tail.empty()) return "位置だけでは何のことかわかりません";
    for (const Token* t : head.positions) lead.push_back(PointOf(t->position));
  } else if (!head.pressures.empty()) {
    return "何の気圧かわかりません";
  }
  return problem.empty() ? FrontsOf(tail, std::move(lead)) : problem;
}

// The head points into the caller's tokens, so that list must outlive it unchanged. The order
// within each kind is kept, as Centres pairs them by index.
FisheryReader::Head FisheryReader::HeadOf(std::vector<Token>::const_iterator begin,
                                          std::vector<Token>::const_iterator end) {
  Head head;
  for (auto t = begin; t != end; ++t) {
    if (t->kind == Tok::Centre) head.centres.push_back(&*t);
    if (t->kind == Tok::Position) head.positions.push_back(&*t);
    if (t->kind == Tok::Pressure) head.pressures.push_back(&*t);
    if (t->kind == Tok::CentralPressure) head.central_pressure = true;
  }
  return head;
}

// The first centre goes with the first position and pressure, the second with the second, so the
// counts must agree. A single centre may lack its pressure, which a later "中心気圧は" can fill in.
std::string FisheryReader::Centres(const Head& head) {
  const std::size_t n = head.centres.size();
  if (head.positions.size() != n) return "中心の位置がわかりません";
  if (head.pressures.size() != n && !(n == 1 && head.pressures.empty())) return "中心気圧がわかりません";
  for (std::size_t i = 0; i < n; ++i) {
    BulletinItem item;
    item.line = review_.line();
    item.kind = std::string(head.centres[i]->word);
    review_.WholeDegrees(head.positions[i]->position, item.latitude, item.longitude);
    if (!head.pressures.empty())
      item.pressure = review_.Checked(item.kind + "の中心気圧", head.pressures[i]->pressure, kKiatuLimits);
    out_.items.push_back(item);
    // After several centres in one sentence, the last is the one referred to.
    state_.last_centre = static_cast<int>(out_.items.size()) - 1;
  }
  return "";
}

// "中心気圧は960ヘクトパスカル": the pressure of the centre named before.
std::string FisheryReader::CentralPressure(const Head& head) {
  if (head.pressures.size() != 1) return "中心気圧がわかりません";
  if (!head.positions.empty()) return "中心気圧の文に位置があります";
  if (!CentreKnown()) return "どの中心の気圧かわかりません";
  // This changes an existing row and adds none, so the count of new rows cannot show it;
  // central_pressure_ carries the words to Tell.
  BulletinItem& centre = out_.items[state_.last_centre];
  centre.pressure = review_.Checked(centre.kind + "の中心気圧", head.pressures[0]->pressure, kKiatuLimits);
  central_pressure_ = centre.kind + "の中心気圧 " + std::to_string(centre.pressure) + " hPa として入力します";
  return "";
}

std::string FisheryReader::FrontsOf(const std::vector<Token>& tail, std::vector<Point> lead) {
  Fronts f;
  f.lead = std::move(lead);
  for (const Token& t : tail)
    if (std::string problem = FrontStep(f, t); !problem.empty()) return problem;
  if (!f.lead.empty()) return "前線の種類がわかりません";
  // An anchor counts as a point, so "中心から" and one position are enough. AddFronts relies on this
  // check when it takes a chain's first and last point.
  for (const Chain& c : f.chains)
    if (c.points.size() < 2) return "前線の位置が足りません";
  AddFronts(f.chains);
  return "";
}

std::string FisheryReader::FrontStep(Fronts& f, const Token& t) {
  switch (t.kind) {
    case Tok::FromCentre:
      if (!CentreKnown()) return "前線の出る中心がありません";
      f.anchor = Point{out_.items[state_.last_centre].latitude, out_.items[state_.last_centre].longitude};
      f.anchor_word = kFromCentre;
      return "";
    case Tok::FromThere:
    case Tok::AgainFromThere:
      return AnchorAtFront(f, t.kind == Tok::AgainFromThere);
    case Tok::Front: {
      Chain c;
      c.kind = std::string(t.word);
      // The anchor stays set after use, so two fronts named after one "中心から" both start at the
      // centre.
      if (f.anchor) {
        c.points.push_back(*f.anchor);
        c.anchor = f.anchor_word;
      }
      if (f.chains.empty()) {
        c.points.insert(c.points.end(), f.lead.begin(), f.lead.end());
        f.lead.clear();
      }
      f.chains.push_back(std::move(c));
      return "";
    }
    // Before the first front's name a position waits in lead; afterwards it belongs to the front
    // named last.
    case Tok::Position:
      (f.chains.empty() ? f.lead : f.chains.back().points).push_back(PointOf(t.position));
      return "";
    case Tok::Pressure:
      return "前線の文に気圧があります";
    case Tok::Centre:
      // A centre after the front's points would add its place to the front.
      return "前線と中心が一つの文にあります";
    default:
      return "";  // "中心気圧" or "等圧線" do not come here
  }
}

// "そこから" is where the last front ends; "また、そこから" is where it
// began, the point it shares with the front now named (the warm and the
// cold front both leave the end of the occlusion).
std::string FisheryReader::AnchorAtFront(Fronts& f, bool again) {
  const std::string said = again ? "「また、そこから」" : "「そこから」";
  if (!f.lead.empty()) return "前線の種類がわかりません";
  std::optional<Point> from;
  if (!f.chains.empty()) {
    if (f.chains.back().points.empty()) return said + "の前の前線に位置がありません";
    // After an occlusion A–B and "そこから" a warm front B–C, "また、そこから" takes the first point of B–C,
    // which is B again, for the cold front.
    from = again ? f.chains.back().points.front() : f.chains.back().points.back();
  } else {
    from = again ? state_.last_front_start : state_.last_front_end;
  }
  if (!from) return said + "の前の前線がありません";
  f.anchor = from;
  f.anchor_word = kFromThere;
  return "";
}

void FisheryReader::AddFronts(const std::vector<Chain>& chains) {
  for (const Chain& c : chains) {
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      BulletinItem item;
      item.line = review_.line();
      item.kind = c.kind;
      item.latitude = c.points[i].latitude;
      item.longitude = c.points[i].longitude;
      // MarkerFits compares with the last stored row, so it is asked before push_back. For fronts
      // A–B, B–C and B–D, the second follows the row of B and gets its marker; the third follows C
      // and keeps B as a plain point.
      if (i == 0 && !c.anchor.empty() && MarkerFits(c.anchor, item)) item.marker = std::string(c.anchor);
      out_.items.push_back(item);
    }
    state_.last_front_start = c.points.front();
    state_.last_front_end = c.points.back();
  }
}

// One pressure serves all the points, and a single point is enough. The tests come before the
// first row is added.
std::string FisheryReader::Isobar(const std::vector<Token>& tokens) {
  int pressures = 0, pressure = 0;
  std::vector<Point> points;
  for (const Token& t : tokens) {
    if (t.kind == Tok::Pressure) {
      ++pressures;
      pressure = t.pressure;
    } else if (t.kind == Tok::Position) {
      points.push_back(PointOf(t.position));
    } else if (t.kind != Tok::Isobar) {
      return "等圧線の文に等圧線でないものがあります";
    }
  }
  if (pressures != 1) return "等圧線の気圧がわかりません";
  if (points.empty()) return "等圧線の位置がありません";
  pressure = review_.Checked("等圧線の気圧", pressure, kKiatuLimits);
  for (const Point& p : points) {
    BulletinItem item;
    item.line = review_.line();
    item.kind = std::string(kIsobarPoint);
    item.latitude = p.latitude;
    item.longitude = p.longitude;
    item.pressure = pressure;
    out_.items.push_back(item);
  }
  return "";
}

// Centres go through the same conversion, so MarkerFits can compare the places for equality.
FisheryReader::Point FisheryReader::PointOf(const Position& p) {
  Point point;
  review_.WholeDegrees(p, point.latitude, point.longitude);
  return point;
}

// The index is -1 until a centre has been stored.
bool FisheryReader::CentreKnown() const {
  return state_.last_centre >= 0 && state_.last_centre < static_cast<int>(out_.items.size());
}

// Whether the user could have made the first point of a front with the
// marker button: the row before must be the low (for "中心から") or the low
// or a front point (for "そこから"), at the same place.
bool FisheryReader::MarkerFits(std::string_view marker, const BulletinItem& item) const {
  if (out_.items.empty()) return false;
  const BulletinItem& before = out_.items.back();
  if (before.latitude != item.latitude || before.longitude != item.longitude) return false;
  // A front from the centre of a high or a typhoon still starts with that point, but without the
  // marker.
  return marker == kFromCentre ? before.kind == kLow : (before.kind == kLow || IsFront(before.kind));
}

}  // namespace soraz::reader
