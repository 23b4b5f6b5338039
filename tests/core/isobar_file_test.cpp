#include "store/isobar_file.h"

#include <gtest/gtest.h>

#include "store/text_rules.h"

namespace soraz {
namespace {

std::string Sjis(const std::string& utf8) {
  auto bytes = ToShiftJis(utf8);
  EXPECT_TRUE(bytes.has_value()) << utf8;
  return bytes.value_or("");
}

// One grid row of zeros, with some items written otherwise.
std::string Row(std::initializer_list<std::pair<int, const char*>> changed) {
  std::string row;
  for (int ix = 0; ix < 26; ++ix) {
    std::string item = " 0 ";
    for (const auto& [at, text] : changed)
      if (at == ix) item = text;
    // The comma goes before each item but the first, so a row holds 26 items and 25 commas.
    row += (ix == 0 ? "" : ",") + item;
  }
  return row + "\r\n";
}

std::string ZeroRows(int rows) {
  std::string out;
  for (int iy = 0; iy < rows; ++iy) out += Row({});
  return out;
}

// The default index 54 is the first slot after the 54 stations. On an error the test is marked
// failed and empty data comes back, so the caller can go on.
IsobarFileData Parsed(std::string_view bytes, int first_item_index = 54) {
  auto result = ParseIsobarFile(bytes, first_item_index);
  if (auto* e = std::get_if<FileError>(&result)) ADD_FAILURE() << e->message;
  return std::get_if<IsobarFileData>(&result) ? std::get<IsobarFileData>(result) : IsobarFileData{};
}

TEST(IsobarFileWrite, AtStartUpGivesRowsOfZerosAndNoItems) {
  EXPECT_EQ(WriteIsobarFile(ObservationStore()), ZeroRows(26) + " 0 \r\n");
}

// The point list after a computed map: stations 0..53, two ships, then the
// fishery items, with KiatuTenSu the index of the last one. Entries that are
// not pressure systems or fronts, ships and anything past KiatuTenSu stay
// out of the file.
ObservationStore MapWithSystems() {
  ObservationStore s;
  s.SenpakuSu = 2;
  // With 54 stations and 2 ships the ships take slots 54 and 55, and the scan for systems starts
  // at 56.
  s.TitenMei[55] = "高気圧";  // a ship slot: not scanned
  struct Entry {
    const char* name;
    int x, y;
  } entries[] = {{"高気圧", 123, 45},    {"等圧線", 200, 200},   {"低気圧", 300, 120},   {"温暖前線", 300, 120},
                 {"温暖前線", 320, 140}, {"温暖前線", 340, 165}, {"中心から", 340, 165}, {"高気圧", 90, 250}};
  int k = 56;
  for (const auto& e : entries) {
    s.TitenMei[k] = e.name;
    s.KiatuTen[k] = {e.x, e.y};
    ++k;
  }
  // The eight entries fill slots 56 to 63, so this is 63 and the stale low below sits in slot 64.
  s.KiatuTenSu = k - 1;
  s.TitenMei[k] = "低気圧";  // stale, past the list
  // The first grid index is the column and the second the row: [25][0] is the last item of the
  // first row, [3][1] the fourth item of the second.
  s.KiatuGrid[0][0] = 101325;
  s.KiatuGrid[25][0] = -5;
  s.KiatuGrid[3][1] = 123456789;
  return s;
}

TEST(IsobarFileWrite, WritesTheGridRowsAndTheSystemsInPointListOrder) {
  std::string file = WriteIsobarFile(MapWithSystems());
  // Numbers carry a sign place in front and a blank behind, so a positive value starts with a
  // blank and -5 does not. The two special rows and 24 zero rows make up the 26.
  const std::string rows = Row({{0, " 101325 "}, {25, "-5 "}}) + Row({{3, " 123456789 "}}) + ZeroRows(24);
  EXPECT_EQ(file, Sjis(rows + " 6 \r\n"
                              "高気圧, 123 , 45 \r\n"
                              "低気圧, 300 , 120 \r\n"
                              "温暖前線, 300 , 120 \r\n"
                              "温暖前線, 320 , 140 \r\n"
                              "温暖前線, 340 , 165 \r\n"
                              "高気圧, 90 , 250 \r\n"));
}

TEST(IsobarFileRoundTrip, ReadingRestoresTheGridAndSystemsAndEmptiesTheNextSlot) {
  const ObservationStore source = MapWithSystems();
  const std::string file = WriteIsobarFile(source);

  ObservationStore s;
  s.SenpakuSu = 3;
  s.GyogyouSu = 9;
  s.GyogyouSyurui[0] = "台風";
  s.TenkiData[4] = {0, 1, 2, 3, 1000, 10};
  for (int k = 54; k < 70; ++k) s.TitenMei[k] = "寒冷前線";  // earlier work
  ApplyIsobarFile(s, Parsed(file));

  // The point list is the file's: no ships, its six items.
  EXPECT_EQ(s.ShipsInPointList(), 0);
  EXPECT_EQ(s.ItemsInPointList(), 6);
  EXPECT_EQ(s.KiatuTenSu, 60);
  // The entries are not the file's: their counts and items stay.
  EXPECT_EQ(s.SenpakuSu, 3);
  EXPECT_EQ(s.GyogyouSu, 9);
  EXPECT_EQ(s.GyogyouSyurui[0], "台風");
  const char* names[] = {"高気圧", "低気圧", "温暖前線", "温暖前線", "温暖前線", "高気圧"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.TitenMei[54 + i], names[i]) << i;
  EXPECT_EQ(s.KiatuTen[57], (std::array<int32_t, 2>{320, 140}));
  EXPECT_EQ(s.TitenMei[60], "");
  EXPECT_EQ(s.TitenMei[61], "寒冷前線");
  for (int ix = 0; ix < 26; ++ix)
    for (int iy = 0; iy < 26; ++iy) EXPECT_EQ(s.KiatuGrid[ix][iy], source.KiatuGrid[ix][iy]);
  EXPECT_EQ(s.TenkiData[4], (std::array<int32_t, 6>{0, 1, 2, 3, 1000, 10}));
  EXPECT_EQ(s.GyogyouSyurui[0], "台風");

  // Saved again, the map gives the same file: the stale front in slot 60,
  // which the save scans, is gone.
  EXPECT_EQ(WriteIsobarFile(s), file);
}

TEST(IsobarFileRead, FollowsTheFieldModel) {
  // Non-numbers read as 0, blanks and LF line ends are fine, a count of 0
  // leaves only the stations in the point list.
  std::string rows;
  for (int iy = 0; iy < 26; ++iy) {
    for (int ix = 0; ix < 26; ++ix) rows += std::string(ix ? "," : "") + (ix == 1 ? "x" : "  100600");
    rows += "\n";
  }
  auto data = Parsed(Sjis(rows + "0"));
  // Column 0 of the last row holds a number; column 1 holds "x" in each row.
  EXPECT_EQ(data.grid[0][25], 100600);
  EXPECT_EQ(data.grid[1][3], 0);
  EXPECT_TRUE(data.items.empty());

  ObservationStore s;
  s.TitenMei[54] = "高気圧";
  ApplyIsobarFile(s, data);
  EXPECT_EQ(s.KiatuTenSu, 54);
  EXPECT_EQ(s.GyogyouSu, 0);
  EXPECT_EQ(s.TitenMei[54], "");
  EXPECT_TRUE(s.FieldComputed());
}

TEST(IsobarFileRead, RefusesBrokenFilesNamingTheProblem) {
  const std::string good = WriteIsobarFile(MapWithSystems());
  const std::string grid = ZeroRows(26);
  // The point list has 100 slots, so the item limit is 100 minus first_item_index: 46 for 54
  // stations, 60 for 40.
  struct Case {
    const char* what;
    std::string bytes;
    int first_item_index;
    const char* message;
  } cases[] = {
      {"empty", "", 54, "ファイルが途中で終わっています（気圧の格子）。"},
      {"cut in the grid", ZeroRows(25), 54, "ファイルが途中で終わっています（気圧の格子）。"},
      {"no count", grid, 54, "ファイルが途中で終わっています（高気圧・低気圧・前線）。"},
      {"cut among the items", grid + " 2 \r\n高気圧, 1 , 2 \r\n低気圧, 3 \r\n", 54,
       "ファイルが途中で終わっています（高気圧・低気圧・前線）。"},
      {"count 200", grid + " 200 \r\n", 54, "高気圧・低気圧・前線の件数 200 が多すぎます（46 件まで）。"},
      {"count past the point list", grid + " 47 \r\n", 54, "高気圧・低気圧・前線の件数 47 が多すぎます（46 件まで）。"},
      {"fewer stations leave more room", grid + " 61 \r\n", 40,
       "高気圧・低気圧・前線の件数 61 が多すぎます（60 件まで）。"},
      {"count -1", grid + "-1 \r\n", 54, "高気圧・低気圧・前線の件数 -1 は正しくありません。"},
      {"count abc", grid + "abc\r\n", 54, "高気圧・低気圧・前線の件数が数字ではありません。"},
      {"not Shift-JIS", good.substr(0, good.size() - 3) + "\xFD\r\n", 54,
       "Shift-JIS のテキストファイルではありません。"},
  };
  for (const auto& c : cases) {
    auto result = ParseIsobarFile(c.bytes, c.first_item_index);
    ASSERT_TRUE(std::holds_alternative<FileError>(result)) << c.what;
    EXPECT_EQ(std::get<FileError>(result).message, c.message) << c.what;
  }
  // The limit itself is accepted: 54 stations and 46 items fill the 100 slots exactly.
  EXPECT_EQ(Parsed(grid + " 46 \r\n" +
                   [] {
                     std::string lines;
                     for (int i = 0; i < 46; ++i) lines += "停滞前線, 1 , 2 \r\n";
                     return Sjis(lines);
                   }())
                .items.size(),
            46u);
}

}  // namespace
}  // namespace soraz
