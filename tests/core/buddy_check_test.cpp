#include "engine/buddy_check.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <variant>

#include "engine/pressure_field.h"
#include "store/bulletin_text.h"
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

// A bulletin in the published form, as "気象通報の文の読みこみ" enters it.
ObservationStore FromText(const std::string& file) {
  ObservationStore s;
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/" + file);
  EXPECT_TRUE(std::holds_alternative<std::string>(read)) << file;
  if (!std::holds_alternative<std::string>(read)) return s;
  const BulletinText text = ParseBulletinText(std::get<std::string>(read));
  for (const ReviewEntry& e : text.review) EXPECT_NE(e.kind, ReviewKind::NotUnderstood) << e.line << " " << e.text;
  ApplyBulletinText(s, text);
  return s;
}

using Key = std::tuple<FindingKind, std::string>;  // kind, name

// The reports flagged; what was not judged is a note, not a flag.
std::set<Key> Flags(const std::vector<Finding>& findings) {
  std::set<Key> keys;
  for (const Finding& f : findings)
    if (f.kind != FindingKind::NotJudged) keys.insert({f.kind, f.name});
  return keys;
}

std::string NotJudged(const std::vector<Finding>& findings) {
  for (const Finding& f : findings)
    if (f.kind == FindingKind::NotJudged) return f.name;
  return "";
}

std::string Listed(const std::vector<Finding>& findings) { return "\n" + FormatFindings(findings); }

// A June bulletin with the rainy-season front along 32°N: south-westerlies
// south of it, easterlies under the Okhotsk high north of it, a weak field
// over the continent.
const char* const kJune = "tests/fixtures/JUNE.TXT";

// Clean bulletins give no flag: not the typhoon's stations far below their
// other neighbours, not the winds on either side of a front, not the
// continent's winter cold nor the subtropical island's warmth.
TEST(BuddyCheck, CleanBulletinsGiveNoFinding) {
  for (const char* file : {"WINTER.DAT", "TYPHOON.DAT", "SPRING.DAT"}) {
    const auto findings = BuddyCheck(Sample(file));
    EXPECT_TRUE(Flags(findings).empty()) << file << Listed(findings);
  }
  const auto june = BuddyCheck(FromText(kJune));
  EXPECT_TRUE(Flags(june).empty()) << Listed(june);

  ObservationStore winter = Sample("WINTER.DAT");
  winter.TenkiData[Station(winter, "ﾊﾊﾞﾛﾌｽｸ")][5] = -24;
  winter.TenkiData[Station(winter, "父島")][5] = 17;
  const auto findings = BuddyCheck(winter);
  EXPECT_TRUE(Flags(findings).empty()) << Listed(findings);
  // Neither has three neighbours of its climate, but both have three within
  // reach: they are judged against those, with the wider limit of a mix of
  // climates, and not named as not judged.
  const std::string not_judged = NotJudged(findings);
  for (const char* name : {"ﾊﾊﾞﾛﾌｽｸ", "父島"})
    EXPECT_EQ(not_judged.find(name), std::string::npos) << name << Listed(findings);
  // A slipped sign is still beyond that limit.
  winter.TenkiData[Station(winter, "父島")][5] = -17;
  EXPECT_EQ(Flags(BuddyCheck(winter)), (std::set<Key>{{FindingKind::Temperature, "父島"}}));
}

// The slips a listener makes are all still found, each where it was made.
TEST(BuddyCheck, PlantedSlipsAreFlaggedAndNothingElse) {
  ObservationStore s = Sample("WINTER.DAT");
  const int osaka = Station(s, "大阪"), nemuro = Station(s, "根室"), sendai = Station(s, "仙台"),
            kagoshima = Station(s, "鹿児島"), maebashi = Station(s, "前橋");
  s.TenkiData[osaka][4] += 10;                     // a pressure 10 hPa off
  const int nemuro_true = s.TenkiData[nemuro][4];  // read "82" as 1082 for 982
  ASSERT_LT(nemuro_true, 1000);
  s.TenkiData[nemuro][4] = nemuro_true + 100;
  s.TenkiData[sendai][1] = (s.TenkiData[sendai][1] + 8) % 16;  // the wind turned round
  ASSERT_GE(s.TenkiData[sendai][2], BuddyCheckLimits::kWindMinForce);
  s.TenkiData[kagoshima][3] = 4;   // snow ...
  s.TenkiData[kagoshima][5] = 20;  // ... at 20 degrees
  s.TenkiData[maebashi][5] = 23;   // "3" heard as "23"

  const auto findings = BuddyCheck(s);
  const std::set<Key> expected = {{FindingKind::Pressure, "大阪"},
                                  {FindingKind::Shorthand, "根室"},
                                  {FindingKind::Wind, "仙台"},
                                  {FindingKind::Contradiction, "鹿児島"},
                                  {FindingKind::Temperature, "前橋"}};
  EXPECT_EQ(Flags(findings), expected) << Listed(findings);
  // The same against the field the map shows, once it is computed.
  ObservationStore drawn = s;
  ComputePressureField(drawn);
  EXPECT_EQ(FormatFindings(BuddyCheck(drawn)), FormatFindings(findings));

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

// Winds are judged where the field knows them: on either side of the June
// front, but not on it, not on a summit and not at the network's edge.
// A slip of 10 hPa that lands a station only a little above its
// neighbours' estimate is found by the winds around it, which blow along
// the isobars of the value meant: with those winds turned round the same
// pressure no longer stands out, so the winds, not the pressures alone,
// found it.
TEST(BuddyCheck, TheWindsAroundWitnessASmallPressureSlip) {
  const struct {
    const char* file;
    const char* station;
  } cases[] = {{"WINTER.DAT", "西郷"}, {"SPRING.DAT", "ﾎﾟﾛﾅｲｽｸ"}};
  for (const auto& c : cases) {
    ObservationStore s = Sample(c.file);
    const int k = Station(s, c.station);
    ASSERT_GT(s.TenkiData[k][field::kPressure], 0) << c.station;
    s.TenkiData[k][field::kPressure] += 10;
    const auto as_heard = BuddyCheck(s);
    EXPECT_TRUE(Flags(as_heard).count({FindingKind::Pressure, c.station})) << c.file << Listed(as_heard);
    // Every wind within the reach of the winds around, turned round.
    int turned = 0;
    for (int j = 0; j < s.TitenSu; ++j) {
      const double dx = s.TitenXY[j][0] - s.TitenXY[k][0], dy = s.TitenXY[j][1] - s.TitenXY[k][1];
      auto& d = s.TenkiData[j][field::kDirection];
      if (j == k ||
          dx * dx + dy * dy > BuddyCheckLimits::kWindNeighbourRadius * BuddyCheckLimits::kWindNeighbourRadius ||
          d < 0 || d > 15)
        continue;
      d = (d + 8) % 16;
      ++turned;
    }
    ASSERT_GE(turned, BuddyCheckLimits::kMinNeighbours) << c.station;
    const auto winds_turned = BuddyCheck(s);
    EXPECT_FALSE(Flags(winds_turned).count({FindingKind::Pressure, c.station})) << c.file << Listed(winds_turned);
  }
}

TEST(BuddyCheck, AWindIsJudgedOnlyWhereTheFieldKnowsIt) {
  const ObservationStore june = FromText(kJune);
  const auto turned = [&june](const char* name) {
    ObservationStore s = june;
    const int k = Station(s, name);
    s.TenkiData[k][1] = (s.TenkiData[k][1] + 8) % 16;
    return Flags(BuddyCheck(s)).count({FindingKind::Wind, s.TitenMei[k]}) == 1;
  };
  // South of the front (a south-westerly turned north-easterly) and north of it.
  for (const char* name : {"那覇", "名瀬", "仙台", "函館"}) EXPECT_TRUE(turned(name)) << name;
  // On the front, on the summit, at the edge of the network.
  for (const char* name : {"福江", "室戸岬", "富士山", "マニラ"}) EXPECT_FALSE(turned(name)) << name;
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
  EXPECT_TRUE(Flags(BuddyCheck(s)).empty());
  // Without the centre, 名瀬 stands far below every neighbour: it is the
  // centre that makes it plausible.
  for (int j = 0; j < s.GyogyouSu; ++j)
    if (s.GyogyouSyurui[j] == kTyphoon) s.GyogyouKiatu[j] = 0;
  const auto without = BuddyCheck(s);
  EXPECT_TRUE(Flags(without).count({FindingKind::Pressure, s.TitenMei[naze]})) << Listed(without);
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
  // Each once; マニラ's pressure was judged (it is out of range), its
  // temperature not.
  EXPECT_EQ(findings[1].name, "石垣島、稚内、マニラ（気温）");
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
      {FindingKind::NotJudged, ReportKind::Station, -1, "点検せず", "那覇", "", "", "比べられる近くの報告が3つ未満"}};
  EXPECT_EQ(
      FormatFindings(findings),
      "気圧\t大阪\t1026\t1016.2\t周囲の報告より 9.8 hPa 高い\n点検せず\t那覇\t\t\t比べられる近くの報告が3つ未満\n");
  EXPECT_EQ(FormatFindings({}), "");
}

}  // namespace
}  // namespace soraz
