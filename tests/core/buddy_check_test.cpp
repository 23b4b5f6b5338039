#include "engine/buddy_check.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <variant>

#include "store/codes.h"
#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

ObservationStore Sample(const std::string& file) {
  ObservationStore s;
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + file);
  EXPECT_TRUE(std::holds_alternative<std::string>(read)) << file;
  if (!std::holds_alternative<std::string>(read)) return s;
  auto parsed = ParseObservationFile(std::get<std::string>(read));
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(parsed)) << file;
  if (std::holds_alternative<ObservationFileData>(parsed))
    ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
  return s;
}

int Station(const ObservationStore& s, std::string_view name) {
  for (int k = 0; k < s.TitenSu; ++k)
    if (s.TitenMei[k] == name) return k;
  ADD_FAILURE() << "no station " << name;
  return 0;
}

using Key = std::tuple<FindingKind, std::string>;  // kind, name

std::set<Key> Keys(const std::vector<Finding>& findings) {
  std::set<Key> keys;
  for (const Finding& f : findings) keys.insert({f.kind, f.name});
  return keys;
}

std::string Listed(const std::vector<Finding>& findings) { return "\n" + FormatFindings(findings); }

// What the check finds in the samples as they are. Each is a true oddity of
// the weather, not of the entry: 父島 lies far to the south of every
// neighbour the check can reach, and keeps its subtropical winter.
const std::set<Key> kWinterFindings = {{FindingKind::Temperature, "父島"}};

TEST(BuddyCheck, FullBulletinsWithoutSlipsGiveOnlyTheirExplainedFindings) {
  const auto winter = BuddyCheck(Sample("WINTER.DAT"));
  EXPECT_EQ(Keys(winter), kWinterFindings) << Listed(winter);
  // The typhoon's centre is a real extreme: the stations around it, far
  // below their other neighbours, are judged with it and pass.
  const auto typhoon = BuddyCheck(Sample("TYPHOON.DAT"));
  EXPECT_TRUE(typhoon.empty()) << Listed(typhoon);
}

TEST(BuddyCheck, PlantedSlipsAreFlaggedAndNothingElse) {
  ObservationStore s = Sample("WINTER.DAT");
  const int osaka = Station(s, "大阪"), nemuro = Station(s, "根室"), sendai = Station(s, "仙台"),
            kagoshima = Station(s, "鹿児島");
  s.TenkiData[osaka][4] += 10;                     // a pressure 10 hPa off
  const int nemuro_true = s.TenkiData[nemuro][4];  // read "96" as 1096 for 996
  ASSERT_LT(nemuro_true, 1000);
  s.TenkiData[nemuro][4] = nemuro_true + 100;
  s.TenkiData[sendai][1] = (s.TenkiData[sendai][1] + 8) % 16;  // the wind turned round
  ASSERT_GE(s.TenkiData[sendai][2], BuddyCheckLimits::kWindMinForce);
  s.TenkiData[kagoshima][3] = 4;   // snow ...
  s.TenkiData[kagoshima][5] = 20;  // ... at 20 degrees

  const auto findings = BuddyCheck(s);
  std::set<Key> expected = kWinterFindings;
  expected.insert({FindingKind::Pressure, "大阪"});
  expected.insert({FindingKind::Shorthand, "根室"});
  expected.insert({FindingKind::Wind, "仙台"});
  expected.insert({FindingKind::Contradiction, "鹿児島"});
  EXPECT_EQ(Keys(findings), expected) << Listed(findings);

  for (const Finding& f : findings) {
    EXPECT_EQ(f.report, ReportKind::Station);
    if (f.name == "根室") {
      EXPECT_EQ(f.value, std::to_string(nemuro_true + 100));
      EXPECT_EQ(f.expected, std::to_string(nemuro_true) + "?");
      EXPECT_EQ(f.index, nemuro);
    }
    if (f.name == "大阪") {
      EXPECT_EQ(f.index, osaka);
      EXPECT_NEAR(std::stod(f.expected), s.TenkiData[osaka][4] - 10, 4) << "the estimate leaves 大阪 out";
    }
  }
}

TEST(BuddyCheck, ShipsAndCentresAreJudgedToo) {
  ObservationStore s = Sample("WINTER.DAT");
  ASSERT_GT(s.SenpakuSu, 0);
  s.SenpakuData[0][4] -= 12;
  // A low entered higher than every report around it.
  int low = -1;
  for (int j = 0; j < s.GyogyouSu; ++j)
    if (s.GyogyouSyurui[j] == kLow) low = j;
  ASSERT_GE(low, 0);
  s.GyogyouKiatu[low] = 1030;
  const auto findings = BuddyCheck(s);
  int ships = 0, centres = 0;
  for (const Finding& f : findings) {
    if (f.report == ReportKind::Ship && f.kind == FindingKind::Pressure && f.index == 0) ++ships;
    if (f.report == ReportKind::Fishery && f.index == low) ++centres;
  }
  EXPECT_EQ(ships, 1) << Listed(findings);
  EXPECT_EQ(centres, 1) << Listed(findings);
}

TEST(BuddyCheck, ATyphounCentreShieldsTheStationsNextToIt) {
  ObservationStore s = Sample("TYPHOON.DAT");
  const int naze = Station(s, "名瀬");
  EXPECT_TRUE(BuddyCheck(s).empty());
  // Without the centre, 名瀬 stands far below every neighbour: it is the
  // centre that makes it plausible.
  for (int j = 0; j < s.GyogyouSu; ++j)
    if (s.GyogyouSyurui[j] == kTyphoon) s.GyogyouKiatu[j] = 0;
  const auto without = BuddyCheck(s);
  EXPECT_TRUE(Keys(without).count({FindingKind::Pressure, s.TitenMei[naze]})) << Listed(without);
}

TEST(BuddyCheck, SparseReportsAreNotJudgedAndTheListSaysSoOnce) {
  ObservationStore s;
  // Three stations far apart, one of them far off and out of range.
  for (auto [name, p] : {std::pair{"石垣島", 1012}, {"稚内", 1020}, {"マニラ", 1095}}) {
    const int k = Station(s, name);
    s.TenkiData[k] = {0, 0, 3, 1, p, 15};
  }
  const auto findings = BuddyCheck(s);
  ASSERT_EQ(findings.size(), 2u) << Listed(findings);
  EXPECT_EQ(findings[0].kind, FindingKind::PressureRange);
  EXPECT_EQ(findings[0].name, "マニラ");
  EXPECT_EQ(findings[1].kind, FindingKind::NotJudged);
  EXPECT_EQ(findings[1].name, "石垣島、稚内");
  EXPECT_TRUE(BuddyCheck(ObservationStore()).empty());
}

TEST(BuddyCheck, ChangesNothingInTheStore) {
  ObservationStore s = Sample("SPRING.DAT");
  s.KiatuGrid[3][3] = 4242;  // a field corrected by hand stays as it is
  const ObservationStore before = s;
  BuddyCheck(s);
  EXPECT_EQ(WriteObservationFile(s), WriteObservationFile(before));
  EXPECT_EQ(s.KiatuGrid, before.KiatuGrid);
  EXPECT_EQ(s.KiatuTen, before.KiatuTen);
  EXPECT_EQ(s.KiatuTenSu, before.KiatuTenSu);
}

TEST(BuddyCheck, FormatsOneTabSeparatedLinePerFinding) {
  const std::vector<Finding> findings = {
      {FindingKind::Pressure, ReportKind::Station, 3, "気圧", "大阪", "1026", "1016.2", "周囲の報告より 9.8 hPa 高い"},
      {FindingKind::NotJudged, ReportKind::Station, -1, "点検せず", "那覇", "", "", "近くの報告が3つ未満"}};
  EXPECT_EQ(FormatFindings(findings),
            "気圧\t大阪\t1026\t1016.2\t周囲の報告より 9.8 hPa 高い\n点検せず\t那覇\t\t\t近くの報告が3つ未満\n");
  EXPECT_EQ(FormatFindings({}), "");
}

}  // namespace
}  // namespace soraz
