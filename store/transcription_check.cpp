/*
 * Compares a typed set of entries with a published one and turns the outcome into a score and a
 * report. Stations are matched by index, ships and fishery items by position in two passes, and
 * each match goes through a marking template for its kind of report. The template drives either a
 * marker, which compares fields, or a counter, which adds them to the total, so a report left out
 * costs as much as one typed all wrong. Extra reports are listed without touching the score. A
 * bulletin given as text is first applied to an empty store, so both sides have the same form.
 */
#include "store/transcription_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "store/codes.h"

namespace soraz {

namespace {

std::string Position(int32_t latitude, int32_t longitude) {
  return "北緯" + std::to_string(latitude) + "度、東経" + std::to_string(longitude) + "度";
}

std::string Named(std::string_view name) { return name.empty() ? std::string("（なし）") : std::string(name); }

// One published field against its typed value.
class Marker {
 public:
  // The result is held by reference, so the counts of one entry after another add up in it while
  // the differences stay with this object.
  explicit Marker(CheckResult& result) : result_(result) {}

  void Number(const char* field, int32_t typed, int32_t published) {
    Field(field, typed == published, std::to_string(typed), std::to_string(published));
  }
  // The codes are compared, not the names; the name function serves the display alone.
  void Text(const char* field, int32_t typed, int32_t published, std::string_view (*name)(int)) {
    Field(field, typed == published, Named(name(typed)), Named(name(published)));
  }
  std::vector<FieldDifference> Take() { return std::move(differences_); }

 private:
  void Field(const char* field, bool right, std::string typed, std::string published) {
    ++result_.published;
    if (right)
      ++result_.right;
    else
      differences_.push_back({field, std::move(typed), std::move(published)});
  }
  CheckResult& result_;
  std::vector<FieldDifference> differences_;
};

// Counts the published fields of an entry nobody typed.
class Counter {
 public:
  // Has the same calls as Marker, so that the marking templates decide for both which fields
  // count.
  explicit Counter(CheckResult& result) : result_(result) {}
  void Number(const char*, int32_t, int32_t) { ++result_.published; }
  void Text(const char*, int32_t, int32_t, std::string_view (*)(int)) { ++result_.published; }

 private:
  CheckResult& result_;
};

// Which fields count depends on the published report p alone, so the total does not change with
// what was typed. A station with wind and pressure gives 5 fields, a calm one with pressure 4, and
// the summit with wind 4.
template <class M>
void MarkStation(M& m, const StationReading& t, const StationReading& p, bool summit) {
  // The direction of a calm is not read out, nor the summit's pressure.
  if (p.force != 0) m.Text("風向", t.direction, p.direction, DirectionName);
  m.Number("風力", t.force, p.force);
  m.Text("天気", t.weather, p.weather, WeatherName);
  if (p.pressure != 0 && !summit) m.Number("気圧", t.pressure, p.pressure);
  m.Number("気温", t.temperature, p.temperature);
}

template <class M>
void MarkShip(M& m, const ShipReading& t, const ShipReading& p) {
  m.Number("北緯", t.latitude, p.latitude);
  m.Number("東経", t.longitude, p.longitude);
  if (p.force != 0) m.Text("風向", t.direction, p.direction, DirectionName);
  m.Number("風力", t.force, p.force);
  m.Text("天気", t.weather, p.weather, WeatherName);
  if (p.pressure != 0) m.Number("気圧", t.pressure, p.pressure);
}

template <class M>
void MarkItem(M& m, const FisheryReading& t, const FisheryReading& p) {
  m.Number("北緯", t.latitude, p.latitude);
  m.Number("東経", t.longitude, p.longitude);
  if (!IsFront(p.kind)) m.Number("気圧", t.pressure, p.pressure);
}

// Pairs each published report with a typed one: first those at the same
// place, then those within two degrees (a slip in the position), nearest
// first. -1 where none is left.
template <class T>
std::vector<int> Pair(const std::vector<T>& typed, const std::vector<T>& published,
                      const std::function<bool(const T&, const T&)>& same_kind) {
  std::vector<int> pair(published.size(), -1);
  std::vector<bool> taken(typed.size(), false);
  // Exact matches are made for the whole list before any near one. With reports published at
  // 30/140 and 31/140 and one typed at 31/140, the typed report goes to the second and the first
  // stays unpaired; a single pass would give it to the first.
  for (std::size_t p = 0; p < published.size(); ++p)
    for (std::size_t t = 0; t < typed.size(); ++t)
      if (!taken[t] && same_kind(typed[t], published[p]) && typed[t].latitude == published[p].latitude &&
          typed[t].longitude == published[p].longitude) {
        pair[p] = static_cast<int>(t);
        taken[t] = true;
        break;
      }
  for (std::size_t p = 0; p < published.size(); ++p) {
    if (pair[p] >= 0) continue;
    // The largest distance allowed is 2 + 2 = 4, so 5 lets any candidate in. The comparison is
    // strict, and of two equally near reports the first typed one is kept.
    int best = -1, best_distance = 5;
    for (std::size_t t = 0; t < typed.size(); ++t) {
      if (taken[t] || !same_kind(typed[t], published[p])) continue;
      const int dlat = std::abs(typed[t].latitude - published[p].latitude);
      const int dlon = std::abs(typed[t].longitude - published[p].longitude);
      if (dlat > 2 || dlon > 2) continue;
      if (dlat + dlon < best_distance) {
        best_distance = dlat + dlon;
        best = static_cast<int>(t);
      }
    }
    if (best >= 0) {
      pair[p] = best;
      taken[best] = true;
    }
  }
  return pair;
}

template <class T, class Mark, class Label>
void CheckList(const std::vector<T>& typed, const std::vector<T>& published, std::vector<EntryCheck>& out,
               CheckResult& result, const std::function<bool(const T&, const T&)>& same_kind, Mark mark, Label label) {
  const std::vector<int> pair = Pair(typed, published, same_kind);
  std::vector<bool> used(typed.size(), false);
  for (std::size_t p = 0; p < published.size(); ++p) {
    if (pair[p] < 0) {
      Counter c(result);
      // The published report stands on both sides because a counter ignores the values and the
      // template asks just p which fields count.
      mark(c, published[p], published[p]);
      out.push_back({EntryCheck::Kind::Missing, label(published[p]), {}});
      continue;
    }
    used[pair[p]] = true;
    Marker m(result);
    mark(m, typed[pair[p]], published[p]);
    auto differences = m.Take();
    if (!differences.empty()) out.push_back({EntryCheck::Kind::Differs, label(published[p]), std::move(differences)});
  }
  // What no published report claimed is extra; these follow the published entries in the list, in
  // the order they were typed.
  for (std::size_t t = 0; t < typed.size(); ++t)
    if (!used[t]) out.push_back({EntryCheck::Kind::Extra, label(typed[t]), {}});
}

void ReportSection(std::string& out, const char* title, const std::vector<EntryCheck>& entries) {
  out += "\n";
  out += title;
  out += "\n";
  if (entries.empty()) out += "　ちがいはありません\n";
  for (const EntryCheck& e : entries) {
    out += "　" + e.label + "　";
    switch (e.kind) {
      case EntryCheck::Kind::Missing:
        out += "入力がありません\n";
        break;
      case EntryCheck::Kind::Extra:
        out += "発表にありません\n";
        break;
      case EntryCheck::Kind::Differs: {
        bool first = true;
        for (const FieldDifference& d : e.differences) {
          if (!first) out += "、";
          out += d.field + " " + d.typed + "（入力）／" + d.published + "（発表）";
          first = false;
        }
        out += "\n";
        break;
      }
    }
  }
}

}  // namespace

CheckEntries EntriesOfStore(const ObservationStore& store) {
  CheckEntries e;
  // The count is clamped to 0..kCapacity, so a negative or too large one in the store cannot lead
  // the index astray.
  for (int i = 0; i < std::clamp<int>(store.TitenSu, 0, kCapacity); ++i) {
    const auto& d = store.TenkiData[i];
    e.stations.push_back({store.TitenMei[i], d[field::kDirection], d[field::kForce], d[field::kWeather],
                          d[field::kPressure], d[field::kTemperature]});
  }
  for (int k = 0; k < std::clamp<int>(store.SenpakuSu, 0, kCapacity); ++k) {
    const auto& d = store.SenpakuData[k];
    e.ships.push_back({store.SenpakuIti[k][field::kLatitude], store.SenpakuIti[k][field::kLongitude],
                       d[field::kDirection], d[field::kForce], d[field::kWeather], d[field::kPressure]});
  }
  for (int k = 0; k < std::clamp<int>(store.GyogyouSu, 0, kCapacity); ++k)
    e.items.push_back({store.GyogyouSyurui[k], store.GyogyouIti[k][field::kLatitude],
                       store.GyogyouIti[k][field::kLongitude], store.GyogyouKiatu[k]});
  return e;
}

std::variant<CheckEntries, FileError> PublishedEntries(std::string_view bytes, std::vector<ReviewEntry>* review) {
  auto file = ParseObservationFile(bytes);
  if (auto* data = std::get_if<ObservationFileData>(&file)) return *data;
  BulletinText text = ParseBulletinText(bytes);
  // Copied before the checks that can fail, so the caller has the review even when an error comes
  // back.
  if (review) *review = text.review;
  if (text.Empty()) return FileError{"観測データとしても、気象通報の文としても読めませんでした。"};
  ObservationStore store;
  // Asked before anything is applied, so a text with too many reports is refused rather than
  // entered in part.
  if (!BulletinFits(store, text)) return FileError{"船舶の報告と漁業気象が多すぎます。"};
  ApplyBulletinText(store, text);
  return EntriesOfStore(store);
}

CheckResult CheckTranscription(const CheckEntries& typed, const CheckEntries& published) {
  CheckResult result;
  // The longer list sets the count, so a station past the end of one side is still looked at, with
  // a default reading in its place.
  const std::size_t stations = std::max(typed.stations.size(), published.stations.size());
  for (std::size_t i = 0; i < stations; ++i) {
    const StationReading none{};
    const StationReading& t = i < typed.stations.size() ? typed.stations[i] : none;
    const StationReading& p = i < published.stations.size() ? published.stations[i] : none;
    // Past the fixed station list the published name is used, and the typed one when that is
    // empty.
    const std::string label = i < kStations.size() ? kStations[i].name : (p.name.empty() ? t.name : p.name);
    const bool summit = label == "富士山";
    // Where nothing was published nothing is counted; a typed report there is listed as extra.
    if (!StationReported(p)) {
      if (StationReported(t)) result.stations.push_back({EntryCheck::Kind::Extra, label, {}});
      continue;
    }
    if (!StationReported(t)) {
      Counter c(result);
      MarkStation(c, p, p, summit);
      result.stations.push_back({EntryCheck::Kind::Missing, label, {}});
      continue;
    }
    Marker m(result);
    MarkStation(m, t, p, summit);
    auto differences = m.Take();
    if (!differences.empty()) result.stations.push_back({EntryCheck::Kind::Differs, label, std::move(differences)});
  }
  // Ships have no kind to tell them apart, so position alone pairs them.
  CheckList<ShipReading>(
      typed.ships, published.ships, result.ships, result, [](const ShipReading&, const ShipReading&) { return true; },
      [](auto& m, const ShipReading& t, const ShipReading& p) { MarkShip(m, t, p); },
      [](const ShipReading& s) { return Position(s.latitude, s.longitude); });
  // A typed item of another kind is no match even at the same place: the published one is then
  // missing and the typed one extra.
  CheckList<FisheryReading>(
      typed.items, published.items, result.items, result,
      [](const FisheryReading& a, const FisheryReading& b) { return a.kind == b.kind; },
      [](auto& m, const FisheryReading& t, const FisheryReading& p) { MarkItem(m, t, p); },
      [](const FisheryReading& i) { return i.kind + "　" + Position(i.latitude, i.longitude); });
  return result;
}

std::string CheckReport(const CheckResult& result) {
  std::string out = "照合の結果\n得点　" + std::to_string(result.right) + "／" + std::to_string(result.published);
  // Guards the division when nothing was published. 30 right of 40 gives 75.0%.
  if (result.published > 0) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "（%.1f%%）", 100.0 * result.right / result.published);
    out += percent;
  }
  out += "\n";
  ReportSection(out, "各地の天気", result.stations);
  ReportSection(out, "船舶の報告", result.ships);
  ReportSection(out, "漁業気象", result.items);
  return out;
}

std::string CheckReport(const CheckResult& result, const std::vector<ReviewEntry>& review) {
  std::string report = CheckReport(result);
  if (!review.empty()) report += "\n発表の文で使わなかったところ\n" + ReviewLines(review);
  return report;
}

}  // namespace soraz
