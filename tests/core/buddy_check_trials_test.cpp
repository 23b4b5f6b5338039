// How far the check is to be trusted, measured as a listener meets it: on
// bulletins as they are taken down, copies with the small differences of an
// evening's listening must raise no new finding, and the slips that do
// happen must be found where they were made and nowhere else. The draws
// come from one fixed seed, so every run judges the same copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <variant>

#include "engine/buddy_check.h"
#include "engine/pressure_field.h"
#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

std::string Read(const std::string& file) {
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/" + file);
  EXPECT_TRUE(std::holds_alternative<std::string>(read)) << file;
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "";
}

ObservationStore FromFile(const std::string& file) {
  ObservationStore s;
  const std::string bytes = Read(file);
  if (file.ends_with(".TXT")) {
    ApplyBulletinText(s, ParseBulletinText(bytes));
    return s;
  }
  auto parsed = ParseObservationFile(bytes);
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(parsed)) << file;
  if (std::holds_alternative<ObservationFileData>(parsed))
    ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
  return s;
}

// A report by where it was entered: stations, then ships.
struct Row {
  ReportKind kind;
  int index;
  bool operator<(const Row& o) const { return std::tie(kind, index) < std::tie(o.kind, o.index); }
};

std::array<int32_t, 6>& Values(ObservationStore& s, Row r) {
  return r.kind == ReportKind::Station ? s.TenkiData[r.index] : s.SenpakuData[r.index];
}

std::vector<Row> Rows(const ObservationStore& s) {
  std::vector<Row> rows;
  for (int k = 0; k < s.TitenSu; ++k)
    if (StationReported(s.TenkiData[k])) rows.push_back({ReportKind::Station, k});
  for (int i = 0; i < s.SenpakuSu; ++i) rows.push_back({ReportKind::Ship, i});
  return rows;
}

using Flag = std::tuple<FindingKind, ReportKind, int>;

std::set<Flag> Flags(const std::vector<Finding>& findings) {
  std::set<Flag> flags;
  for (const Finding& f : findings)
    if (f.kind != FindingKind::NotJudged) flags.insert({f.kind, f.report, f.index});
  return flags;
}

// The names the check lists as not judged, with what was not judged of
// each: "" for both values, else the value in brackets.
std::map<std::string, std::string> NotJudged(const std::vector<Finding>& findings) {
  std::map<std::string, std::string> names;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::NotJudged) continue;
    std::string list = f.name;
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t end = list.find("、", at);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(at, end - at);
      std::string which;
      for (const char* part : {"（気圧）", "（気温）"})
        if (name.ends_with(part)) {
          which = part;
          name.resize(name.size() - which.size());
        }
      names[name] = which;
      at = end + std::string("、").size();
    }
  }
  return names;
}

std::string NameOf(const ObservationStore& s, Row r, const std::vector<Finding>& any) {
  if (r.kind == ReportKind::Station) return s.TitenMei[r.index];
  // A ship's name is its place; the check's own wording is taken from a
  // finding about it when there is one.
  for (const Finding& f : any)
    if (f.report == r.kind && f.index == r.index) return f.name;
  return "";
}

// The field's slope at a report, in hPa per 100 map pixels, from the field
// the map draws; NaN off the grid.
double Slope(const ObservationStore& field, double x, double y) {
  const auto at = [&field](double px, double py) {
    const double gx = px / field.GridDX, gy = py / field.GridDY;
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    if (ix < 0 || iy < 0 || ix + 1 >= field.GridNX || iy + 1 >= field.GridNY) return std::nan("");
    const double fx = gx - ix, fy = gy - iy;
    const auto& g = field.KiatuGrid;
    return ((g[ix][iy] * (1 - fx) + g[ix + 1][iy] * fx) * (1 - fy) +
            (g[ix][iy + 1] * (1 - fx) + g[ix + 1][iy + 1] * fx) * fy) /
           field.KiatuScale;
  };
  constexpr double h = 24;
  const double dx = (at(x + h, y) - at(x - h, y)) / (2 * h), dy = (at(x, y + h) - at(x, y - h)) / (2 * h);
  return std::hypot(dx, dy) * 100;
}

struct Bulletin {
  const char* file;
  bool generated;  // drawn by a script from the family of fields the check's trend fits
  ObservationStore store;
  std::vector<Finding> clean;
};

std::vector<Bulletin>& Bulletins() {
  static std::vector<Bulletin> all = [] {
    std::vector<Bulletin> b;
    // The samples' texts are their files again, so they add layouts, not
    // evenings. The four months after JUNE.TXT were not taken down from a
    // broadcast nor drawn by a forecaster: a script laid a smooth field of
    // bowls and domes over the network and wrote the bulletin from it.
    // They are here for the kinds of
    // weather the samples lack (a typhoon coming ashore in September, a low
    // deepening over the Sea of Japan in April, the Pacific high of August
    // with its flat field and light winds, a winter monsoon behind a deep
    // low off the Kurils), so that a limit tuned on a few evenings is tried
    // on others. But the check's trend is a field of bowls too, so it fits
    // them better than a real evening, and they flatter it: the slips
    // found are also counted on the real bulletins alone.
    for (const auto& [file, generated] :
         std::initializer_list<std::pair<const char*, bool>>{{"samples/WINTER.DAT", false},
                                                             {"samples/TYPHOON.DAT", false},
                                                             {"samples/SPRING.DAT", false},
                                                             {"samples/WINTER.TXT", false},
                                                             {"samples/SPRING.TXT", false},
                                                             {"tests/fixtures/JUNE.TXT", false},
                                                             {"tests/fixtures/SEPTEMBER.TXT", true},
                                                             {"tests/fixtures/APRIL.TXT", true},
                                                             {"tests/fixtures/AUGUST.TXT", true},
                                                             {"tests/fixtures/FEBRUARY.TXT", true}}) {
      Bulletin one{file, generated, FromFile(file), {}};
      one.clean = BuddyCheck(one.store);
      b.push_back(std::move(one));
    }
    return b;
  }();
  return all;
}

// The draws of one trial; std::mt19937's sequence is the same everywhere,
// unlike the library's distributions.
struct Draws {
  std::mt19937 engine;
  explicit Draws(unsigned seed) : engine(seed) {}
  int Below(int n) { return int(engine() % unsigned(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
};

// Copies with the differences two careful listeners' notes show: a
// pressure 1 hPa off, a temperature 1 degree off, a direction one point
// off, each report with each of them at odds of one in three.
// A new finding in at most 1 copy in 100. The slips found: what the check
// reaches on these bulletins today, a floor that a change of the check may
// raise but not lower (370 of 400 slips of +10 hPa, 215 of the 240 on the
// real bulletins; 8 of 2,000 clean copies with a new finding; 388 turned
// winds, 230 on the real ones; 383 flipped temperatures, 227).
// The slips still missed lie next to the winter low over Sakhalin, where
// the neighbours scatter 5 hPa about any plane, and at the network's edge.
constexpr int kNewFindingsPerMille = 10;
constexpr int kPressureSlipsFoundPercent = 92;
constexpr int kTurnedWindsFoundPercent = 97;
constexpr int kFlippedTemperaturesFoundPercent = 95;
constexpr int kPressureSlipsFoundOnRealPercent = 89;
constexpr int kTurnedWindsFoundOnRealPercent = 95;
constexpr int kFlippedTemperaturesFoundOnRealPercent = 94;

TEST(BuddyCheckTrials, AnEveningsSmallDifferencesRaiseNoNewFinding) {
  constexpr int kCopies = 200;
  Draws draws(20270104);
  int copies = 0, raised = 0;
  for (const Bulletin& b : Bulletins()) {
    const std::set<Flag> before = Flags(b.clean);
    int here = 0;
    std::string example;
    for (int c = 0; c < kCopies; ++c) {
      ObservationStore s = b.store;
      for (Row r : Rows(s)) {
        auto& v = Values(s, r);
        if (v[field::kPressure] > 0 && draws.OneIn(3)) v[field::kPressure] += draws.OneIn(2) ? 1 : -1;
        if (r.kind == ReportKind::Station && draws.OneIn(3)) v[field::kTemperature] += draws.OneIn(2) ? 1 : -1;
        if (v[field::kForce] > 0 && v[field::kDirection] >= 0 && v[field::kDirection] < 16 && draws.OneIn(3))
          v[field::kDirection] = (v[field::kDirection] + (draws.OneIn(2) ? 1 : 15)) % 16;
      }
      const std::vector<Finding> findings = BuddyCheck(s);
      bool fresh = false;
      for (const Finding& f : findings)
        if (f.kind != FindingKind::NotJudged && !before.count({f.kind, f.report, f.index})) {
          fresh = true;
          if (example.empty()) example = f.what + " " + f.name + " " + f.value + " " + f.reason;
        }
      here += fresh;
    }
    std::cout << b.file << ": " << here << " of " << kCopies << " copies with a new finding"
              << (example.empty() ? "" : " (" + example + ")") << "\n";
    copies += kCopies;
    raised += here;
  }
  EXPECT_LE(raised * 1000, copies * kNewFindingsPerMille) << raised << " of " << copies;
}

// Each slip planted alone in a clean bulletin, in reports chosen by the
// draws among those the slip can be judged in.
struct SlipKind {
  const char* name;
  // Whether the report can carry the slip (and the check can see it).
  std::function<bool(const Bulletin&, Row)> fits;
  std::function<void(std::array<int32_t, 6>&)> plant;
  std::vector<FindingKind> found_as;
  bool nothing_else;  // no other report may be flagged for it
  int at_least_percent;
  int at_least_percent_real;  // on the bulletins no script generated
};

TEST(BuddyCheckTrials, PlantedSlipsAreFoundWhereTheyWereMade) {
  constexpr int kSlipsPerBulletin = 40;
  const auto judged = [](const Bulletin& b, Row r, const char* value) {
    const auto names = NotJudged(b.clean);
    const auto it = names.find(NameOf(b.store, r, b.clean));
    return r.kind == ReportKind::Ship ? true : it == names.end() || (!it->second.empty() && it->second != value);
  };
  std::map<const Bulletin*, ObservationStore> fields;
  for (Bulletin& b : Bulletins()) {
    ObservationStore f = b.store;
    ComputePressureField(f);
    fields[&b] = f;
  }
  const std::vector<SlipKind> kinds = {
      {"pressure +10 hPa",
       [&](const Bulletin& b, Row r) {
         const int p = Values(const_cast<ObservationStore&>(b.store), r)[field::kPressure];
         return p > 0 && judged(b, r, "（気圧）");
       },
       [](std::array<int32_t, 6>& v) { v[field::kPressure] += 10; },
       {FindingKind::Pressure, FindingKind::Shorthand},
       false,
       kPressureSlipsFoundPercent,
       kPressureSlipsFoundOnRealPercent},
      {"9xx for 10xx and the reverse",
       [&](const Bulletin& b, Row r) {
         const int p = Values(const_cast<ObservationStore&>(b.store), r)[field::kPressure];
         return p >= 900 && p <= 1099 && judged(b, r, "（気圧）");
       },
       [](std::array<int32_t, 6>& v) { v[field::kPressure] += v[field::kPressure] >= 1000 ? -100 : 100; },
       {FindingKind::Shorthand},
       true,
       100,
       100},
      {"wind turned round",
       [&](const Bulletin& b, Row r) {
         const auto& v = Values(const_cast<ObservationStore&>(b.store), r);
         if (v[field::kForce] < BuddyCheckLimits::kWindMinForce || v[field::kDirection] < 0 ||
             v[field::kDirection] > 15)
           return false;
         if (r.kind == ReportKind::Station && b.store.TitenMei[r.index] == "富士山") return false;
         const ObservationStore& f = fields.at(&b);
         const auto& at = r.kind == ReportKind::Station ? f.TitenXY[r.index] : f.KiatuTen[f.TitenSu + 1 + r.index];
         const double slope = Slope(f, at[0], at[1]);
         return slope >= BuddyCheckLimits::kWindMinGradient;
       },
       [](std::array<int32_t, 6>& v) { v[field::kDirection] = (v[field::kDirection] + 8) % 16; },
       {FindingKind::Wind},
       false,
       kTurnedWindsFoundPercent,
       kTurnedWindsFoundOnRealPercent},
      {"temperature sign flipped",
       [&](const Bulletin& b, Row r) {
         const int t = Values(const_cast<ObservationStore&>(b.store), r)[field::kTemperature];
         return r.kind == ReportKind::Station && std::abs(t) >= 6 && b.store.TitenMei[r.index] != "富士山" &&
                judged(b, r, "（気温）");
       },
       [](std::array<int32_t, 6>& v) { v[field::kTemperature] = -v[field::kTemperature]; },
       {FindingKind::Temperature},
       false,
       kFlippedTemperaturesFoundPercent,
       kFlippedTemperaturesFoundOnRealPercent},
      {"snow at 25 degrees",
       [](const Bulletin&, Row r) { return r.kind == ReportKind::Station; },
       [](std::array<int32_t, 6>& v) {
         v[field::kWeather] = 4;
         v[field::kTemperature] = 25;
       },
       {FindingKind::Contradiction},
       false,
       100,
       100},
  };
  Draws draws(4171);
  for (const SlipKind& kind : kinds) {
    int planted = 0, found = 0, others = 0, planted_real = 0, found_real = 0;
    std::string missed;
    for (Bulletin& b : Bulletins()) {
      std::vector<Row> fit;
      for (Row r : Rows(b.store))
        if (kind.fits(b, r)) fit.push_back(r);
      if (fit.empty()) continue;
      const std::set<Flag> before = Flags(b.clean);
      const int found_before = found;
      for (int n = 0; n < kSlipsPerBulletin; ++n) {
        const Row r = fit[draws.Below(int(fit.size()))];
        ObservationStore s = b.store;
        kind.plant(Values(s, r));
        const std::set<Flag> after = Flags(BuddyCheck(s));
        ++planted;
        planted_real += !b.generated;
        bool hit = false;
        for (FindingKind k : kind.found_as) hit = hit || after.count({k, r.kind, r.index});
        found_real += hit && !b.generated;
        if (hit)
          ++found;
        else if (missed.size() < 400)
          missed += std::string(" ") + b.file + ":" + NameOf(b.store, r, b.clean);
        for (const Flag& f : after)
          if ((std::get<1>(f) != r.kind || std::get<2>(f) != r.index) && !before.count(f)) ++others;
      }
      std::cout << "  " << b.file << ": " << found - found_before << " of " << kSlipsPerBulletin << "\n";
    }
    std::cout << kind.name << ": found " << found << " of " << planted << " (" << found_real << " of " << planted_real
              << " on the real bulletins), " << others << " findings in other reports\n";
    ASSERT_GT(planted_real, 0) << kind.name;
    EXPECT_GE(found * 100, planted * kind.at_least_percent) << kind.name << " missed:" << missed;
    EXPECT_GE(found_real * 100, planted_real * kind.at_least_percent_real) << kind.name << " missed:" << missed;
    if (kind.nothing_else) {
      EXPECT_EQ(others, 0) << kind.name;
    }
  }
}

// Wherever three stations stand within reach, a temperature is judged.
TEST(BuddyCheckTrials, TemperaturesAreJudgedWhereverNeighboursStand) {
  for (const Bulletin& b : Bulletins()) {
    const auto names = NotJudged(b.clean);
    for (const char* name : {"仙台", "大阪", "秋田", "函館", "鹿児島", "銚子"}) {
      const auto it = names.find(name);
      EXPECT_TRUE(it == names.end() || it->second == "（気圧）") << b.file << ": " << name;
    }
  }
}

}  // namespace
}  // namespace soraz
