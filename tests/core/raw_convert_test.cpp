// Raw satellite pictures to BMP: the exact bytes of the 4-bit BMP, where each
// plane bit lands, what the halving of the sensor picture drops, the progress
// rows, the output names, and that a bad input never leaves a file behind.
#include "image/raw_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "image/image_files.h"
#include "store/file_io.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Hex digits are read in pairs, and spaces are skipped only between pairs, so a space inside a
// pair would shift the reading. A lone last digit is dropped, and std::stoi throws on a pair that
// starts with no hex digit.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

// The value (0..15) of output pixel (x, row), row 0 at the top.
int PixelAt(const std::string& bmp, int x, int row) {
  // Rows are stored bottom-up after the 118 header bytes, 200 bytes each, two pixels to a byte.
  // Pixel (0, 0) is therefore in byte 118 + 399 * 200 = 79918, and pixel (399, 399) in byte 118 +
  // 199 = 317. at() throws if the picture is shorter than that.
  const auto byte = static_cast<unsigned char>(bmp.at(118 + (399 - row) * 200 + x / 2));
  // An even x is the left pixel of its byte and sits in the high nibble.
  return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

// Pixels that are not `value`, counted.
int PixelsOtherThan(const std::string& bmp, int value) {
  int n = 0;
  for (int row = 0; row < 400; ++row)
    for (int x = 0; x < 400; ++x) n += PixelAt(bmp, x, row) != value;
  return n;
}

// A beta set: planes B, R, G, E of 400 full lines of 80 bytes.
struct BetaSet {
  std::array<std::string, 4> planes{std::string(32000, '\0'), std::string(32000, '\0'), std::string(32000, '\0'),
                                    std::string(32000, '\0')};
  // The highest bit of a byte is its leftmost pixel: x = 399 lands in byte 49 of the line with
  // mask 0x01. Bits are OR-ed in, so several calls add up. A line holds 640 pixels, of which the
  // picture shows the first 400.
  void Set(int plane, int x, int line) { planes[plane][80 * line + x / 8] |= static_cast<char>(0x80 >> (x % 8)); }
  std::string Convert(const RowProgress& progress = {}) const {
    return BetaPlanesToBmp({planes[0], planes[1], planes[2], planes[3]}, progress);
  }
};

// A weather-sensor file: one byte, then four planes of 800 lines of 100 bytes.
struct SensorFile {
  std::string bytes = std::string(320001, '\0');
  char& At(int plane, int line, int byte) { return bytes[1 + 80000 * plane + 100 * line + byte]; }
  void Set(int plane, int x, int line) { At(plane, line, x / 8) |= static_cast<char>(0x80 >> (x % 8)); }
};

TEST(RawConvert, HeaderAndPaletteAreTheFixed4BitBmpHeader) {
  // Numbers are little-endian: F6380100 is 0x000138F6 = 80118, which is 14 + 40 header bytes, 16
  // palette entries of 4 bytes and 400 rows of 200 bytes. The greys rise in steps of 0x10, except
  // that the last is FF and not F0, so value 15 is full white.
  const std::string expected = FromHex(
      "424D F6380100 00000000 76000000"                        // "BM", 80118, reserved, pixels at 118
      "28000000 90010000 90010000 0100 0400"                   // 40, 400 x 400 bottom-up, 1 plane, 4 bits
      "00000000 00000000 00000000 00000000 00000000 00000000"  // no compression, sizes and counts 0
      "00000000 10101000 20202000 30303000 40404000 50505000 60606000 70707000"
      "80808000 90909000 A0A0A000 B0B0B000 C0C0C000 D0D0D000 E0E0E000 FFFFFF00");
  // A slip in the hex text above shows up here as a wrong length, before it can be taken for a
  // wrong header.
  ASSERT_EQ(expected.size(), 118u);
  EXPECT_EQ(BmpHeader(), expected);
  // Both conversions start with it and are always 80118 bytes, whatever
  // they were given.
  for (const std::string& bmp : {BetaSet().Convert(), BetaPlanesToBmp({"", "", "", ""}),
                                 WeatherSensorToBmp(SensorFile().bytes), WeatherSensorToBmp("")}) {
    ASSERT_EQ(bmp.size(), 80118u);
    EXPECT_EQ(bmp.substr(0, 118), expected);
  }
}

TEST(RawConvert, AllOnesPlanesGiveWhiteAndAllZerosBlack) {
  BetaSet ones;
  for (auto& plane : ones.planes) plane.assign(32000, '\xFF');
  // With all four planes set, each pixel is 15, so both nibbles of each byte are F.
  EXPECT_EQ(ones.Convert().substr(118), std::string(80000, '\xFF'));
  EXPECT_EQ(BetaSet().Convert().substr(118), std::string(80000, '\0'));

  SensorFile sensor;
  sensor.bytes.assign(320001, '\xFF');
  EXPECT_EQ(WeatherSensorToBmp(sensor.bytes).substr(118), std::string(80000, '\xFF'));
}

TEST(RawConvert, TheE1TopLeftBitIsGrey128AtTheStartOfTheLastStoredRow) {
  BetaSet set;
  set.Set(3, 0, 0);
  const std::string bmp = set.Convert();
  // The byte is addressed from the end of the file and not through PixelAt, which pins the row
  // order independently of that helper. 0x80 is value 8 in the left pixel and 0 in its right
  // neighbour.
  EXPECT_EQ(static_cast<unsigned char>(bmp[80118 - 200]), 0x80);
  EXPECT_EQ(PixelsOtherThan(bmp, 0), 1);
}

TEST(RawConvert, EachBetaPlaneAddsItsWeightAtItsPixel) {
  struct Case {
    int plane, x, line, value;
  } cases[] = {
      {0, 1, 0, 1},      // B, right nibble of the first byte
      {1, 2, 5, 2},      // R
      {2, 399, 399, 4},  // G, the last pixel of the bottom row
      {3, 7, 200, 8},    // E, the last bit of a byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << c.plane << " at " << c.x << ", " << c.line);
    BetaSet set;
    set.Set(c.plane, c.x, c.line);
    const std::string bmp = set.Convert();
    EXPECT_EQ(PixelAt(bmp, c.x, c.line), c.value);
    // Together with the value above, this shows that one source bit touches one output pixel and
    // no other.
    EXPECT_EQ(PixelsOtherThan(bmp, 0), 1);
  }
  // All four at one pixel: 8 E + 4 G + 2 R + B.
  BetaSet set;
  for (int plane = 0; plane < 4; ++plane) set.Set(plane, 10, 3);
  EXPECT_EQ(PixelAt(set.Convert(), 10, 3), 15);
}

TEST(RawConvert, OnlyTheTopLeft400x400OfABetaPlaneIsUsed) {
  BetaSet set;
  // Bytes 50 to 79 of a line hold pixels 400 to 639, right of the picture. Filling them shows that
  // the reader steps 80 bytes per line but takes only 50.
  for (auto& plane : set.planes)
    for (int line = 0; line < 400; ++line)
      for (int byte = 50; byte < 80; ++byte) plane[80 * line + byte] = '\xFF';
  // A plane longer than 400 lines is accepted and its extra lines are ignored.
  for (auto& plane : set.planes) plane += std::string(8000, '\xFF');  // lines 400..499
  EXPECT_EQ(PixelsOtherThan(set.Convert(), 0), 0);
}

TEST(RawConvert, TheSensorPictureIsHalvedAndItsPlanesWeighedInFileOrder) {
  // Even bits and odd lines are dropped, byte 0 is skipped.
  SensorFile dropped;
  dropped.bytes[0] = '\xFF';
  // 0x55 is 01010101, which sets the odd x positions counted from the left. Only even x on even
  // lines may reach the picture, and those are all zero here.
  for (int plane = 0; plane < 4; ++plane)
    for (int line = 0; line < 800; ++line)
      for (int byte = 0; byte < 100; ++byte) dropped.At(plane, line, byte) = line % 2 == 1 ? '\xFF' : '\x55';
  EXPECT_EQ(PixelsOtherThan(WeatherSensorToBmp(dropped.bytes), 0), 0);

  // The weights fall in file order, 8, 4, 2, 1, the reverse of the beta planes' B, R, G, E. Source
  // positions must be even, because others are dropped; source (6, 400), for instance, becomes
  // output pixel (3, 200).
  struct Case {
    int plane, source_x, source_line, value;
  } cases[] = {
      {0, 0, 0, 8},      // the first plane is the most significant
      {1, 2, 0, 4},      // the third bit: the second output pixel
      {2, 798, 798, 2},  // the last pixel read
      {3, 6, 400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << c.plane << " at " << c.source_x << ", " << c.source_line);
    SensorFile file;
    file.Set(c.plane, c.source_x, c.source_line);
    const std::string bmp = WeatherSensorToBmp(file.bytes);
    EXPECT_EQ(PixelAt(bmp, c.source_x / 2, c.source_line / 2), c.value);
    EXPECT_EQ(PixelsOtherThan(bmp, 0), 1);
  }
}

TEST(RawConvert, ProgressCountsTheSourceLinesDownToZero) {
  std::vector<int> lines;
  BetaSet().Convert([&](int line) { lines.push_back(line); });
  ASSERT_EQ(lines.size(), 400u);
  // The callback gets the number of lines still to go, so the first call says 399 and the last
  // says 0. ASSERT stops at the first mismatch instead of reporting up to 400 of them.
  for (int i = 0; i < 400; ++i) ASSERT_EQ(lines[i], 399 - i);

  lines.clear();
  WeatherSensorToBmp(SensorFile().bytes, [&](int line) { lines.push_back(line); });
  ASSERT_EQ(lines.size(), 400u);
  // The count is in source lines, which go by in twos: 798, 796, down to 0, still one call per
  // output row.
  for (int i = 0; i < 400; ++i) ASSERT_EQ(lines[i], 798 - 2 * i);

  EXPECT_EQ(ConversionCaption(399), "あと 399 ラインです");
  EXPECT_EQ(ConversionCaption(0), "あと 0 ラインです");
}

TEST(RawConvert, OutputAndPlaneNamesReplaceTheEndOfTheFileName) {
  // The beta rule replaces the last two characters and the sensor rule the last three, dot or no
  // dot. A file name with fewer characters than that gives nullopt.
  EXPECT_EQ(BetaOutputName("/sat/0712.B1"), "/sat/0712.BMP");
  EXPECT_EQ(SensorOutputName("/sat/forg.003"), "/sat/forg.BMP");
  EXPECT_EQ(SensorOutputName("forg.007"), "forg.BMP");
  EXPECT_EQ(BetaPlaneNames("/sat/0712.B1"),
            (std::array<std::string, 4>{"/sat/0712.B1", "/sat/0712.R1", "/sat/0712.G1", "/sat/0712.E1"}));
  // Characters, not bytes, and never the folder's.
  EXPECT_EQ(BetaOutputName("/衛星/画像"), "/衛星/BMP");
  EXPECT_EQ(BetaOutputName("/sat.d/x"), std::nullopt);
  EXPECT_EQ(SensorOutputName("/sat/ab"), std::nullopt);
  EXPECT_EQ(BetaPlaneNames("/sat/"), std::nullopt);
}

TEST(ImageFiles, BetaSetFilesForDeletionFollowTheExtensionRule) {
  // Here the name is cut at its extension and not at a fixed length, so a name without one just
  // gets the endings added. The order is R, G, B, E, unlike BetaPlaneNames, and a name with
  // nothing before the dot gives nullopt.
  EXPECT_EQ(BetaSetFiles("/a.b/sat.B1"),
            (std::array<std::string, 4>{"/a.b/sat.R1", "/a.b/sat.G1", "/a.b/sat.B1", "/a.b/sat.E1"}));
  EXPECT_EQ(BetaSetFiles("sat"), (std::array<std::string, 4>{"sat.R1", "sat.G1", "sat.B1", "sat.E1"}));
  EXPECT_EQ(BetaSetFiles("/x/.B1"), std::nullopt);
}

// Gives each test its own new folder, so that a test can compare the complete list of file names
// without seeing another test's output.
class RawFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "soraz_raw_XXXXXX";
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name only
    // after the call. If it fails, the assertion leaves SetUp before dir_ is set and the test body
    // is not run.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a converter opens it. An existing file is replaced.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& name) const {
    auto read = ReadWholeFile(PathOf(name));
    // The marker makes a failed read show up as a plain mismatch in the caller's comparison.
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "<unreadable>";
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // The endings must stay in the order of BetaSet::planes, and stem includes the dot.
  void PutSet(const std::string& stem, const BetaSet& set,
              const std::array<const char*, 4>& ends = {"B1", "R1", "G1", "E1"}) {
    for (int i = 0; i < 4; ++i) Put(stem + ends[i], set.planes[i]);
  }

  fs::path dir_;
};

TEST_F(RawFiles, ABetaSetBecomesABmpBesideIt) {
  BetaSet set;
  set.Set(3, 0, 0);
  PutSet("SAT.", set);
  Put("SAT.BMP", "an older picture");
  int rows = 0;
  auto result = ConvertBetaPlanes(PathOf("SAT.B1"), [&](int) { ++rows; });
  // The message is evaluated only when the assertion fails, which matters because std::get would
  // throw if the result held a path.
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << std::get<ConversionError>(result).problem;
  EXPECT_EQ(std::get<std::string>(result), PathOf("SAT.BMP"));
  EXPECT_EQ(Bytes("SAT.BMP"), set.Convert());
  EXPECT_EQ(rows, 400);
  // The exact list also proves that no temporary file stays behind and that the older picture was
  // replaced.
  EXPECT_EQ(Names(), (std::set<std::string>{"SAT.B1", "SAT.R1", "SAT.G1", "SAT.E1", "SAT.BMP"}));
}

TEST_F(RawFiles, NamesFromAWindowsMachineAreFoundWhateverTheirCase) {
  BetaSet set;
  set.Set(1, 5, 5);
  PutSet("sat.", set, {"b1", "r1", "g1", "e1"});
  Put("sat.bmp", "an older picture");
  auto result = ConvertBetaPlanes(PathOf("sat.b1"), {});
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << std::get<ConversionError>(result).problem;
  // The existing "sat.bmp" is the file "sat.BMP" names there.
  EXPECT_EQ(std::get<std::string>(result), PathOf("sat.bmp"));
  EXPECT_EQ(Bytes("sat.bmp"), set.Convert());
  // Four planes and one picture: a sixth name would mean that a second BMP differing only in case
  // had been created.
  EXPECT_EQ(Names().size(), 5u);

  // Two files that differ only in case: neither is guessed.
  Put("two.a", "");
  Put("TWO.A", "");
  EXPECT_EQ(ExistingNameIgnoringCase(PathOf("Two.a")), PathOf("Two.a"));
  EXPECT_EQ(ExistingNameIgnoringCase(PathOf("SAT.R1")), PathOf("sat.r1"));
  EXPECT_EQ(ExistingNameIgnoringCase(PathOf("none")), PathOf("none"));
}

TEST_F(RawFiles, ABadInputIsNamedAndLeavesNoFile) {
  // The cases share one folder, so each uses its own file names. `writing` tells a failure at the
  // output from one at an input.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* chosen;
    const char* failing_file;
    bool writing;
  } cases[] = {
      {"missing plane",
       [&] {
         Put("A.B1", BetaSet().planes[0]);
         Put("A.R1", BetaSet().planes[1]);
         Put("A.G1", BetaSet().planes[2]);
       },
       "A.B1", "A.E1", false},
      {"short plane",
       [&] {
         PutSet("B.", BetaSet());
         // Overwrites one plane of the complete set with a file one byte below the minimum.
         Put("B.G1", std::string(kBetaPlaneMinBytes - 1, '\0'));
       },
       "B.B1", "B.G1", false},
      {"short sensor file", [&] { Put("forg.001", std::string(kSensorMinBytes - 1, '\0')); }, "forg.001", "forg.001",
       false},
      {"output is a folder",
       [&] {
         PutSet("C.", BetaSet());
         fs::create_directory(PathOf("C.BMP"));
       },
       "C.B1", "C.BMP", true},
      {"sensor file would replace itself", [&] { Put("self.BMP", std::string(kSensorMinBytes, '\0')); }, "self.BMP",
       "self.BMP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    // Taken after prepare, so the comparison at the end sees only what the conversion itself added
    // or removed.
    const std::set<std::string> before = Names();
    const std::string chosen = PathOf(c.chosen);
    // The chosen name picks the converter: a beta case must contain "B1" and a sensor case must
    // not. The bare name is searched because the random folder name could contain "B1" too.
    auto result = std::string(c.chosen).find("B1") != std::string::npos ? ConvertBetaPlanes(chosen, {})
                                                                        : ConvertWeatherSensor(chosen, {});
    ASSERT_TRUE(std::holds_alternative<ConversionError>(result));
    const ConversionError& e = std::get<ConversionError>(result);
    EXPECT_EQ(e.file, PathOf(c.failing_file));
    EXPECT_FALSE(e.problem.empty());
    EXPECT_EQ(e.writing, c.writing);
    EXPECT_EQ(Names(), before);
  }
  // The list of names can't show an overwritten input, so its content is compared as well.
  EXPECT_EQ(Bytes("self.BMP"), std::string(kSensorMinBytes, '\0'));
}

TEST_F(RawFiles, ASensorFileJustLongEnoughConverts) {
  SensorFile file;
  file.Set(0, 798, 798);
  // The part cut off holds only zeros, so the picture must equal the one made from the full file.
  Put("forg.002", file.bytes.substr(0, kSensorMinBytes));
  auto result = ConvertWeatherSensor(PathOf("forg.002"), {});
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << std::get<ConversionError>(result).problem;
  EXPECT_EQ(std::get<std::string>(result), PathOf("forg.BMP"));
  const std::string bmp = Bytes("forg.BMP");
  EXPECT_EQ(bmp, WeatherSensorToBmp(file.bytes));
  // Without this, two equally blank pictures would pass the comparison above.
  EXPECT_EQ(PixelAt(bmp, 399, 399), 8);
}

}  // namespace
}  // namespace soraz
