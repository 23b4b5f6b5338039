// A beta plane set chosen in "画像読みこみ": the input is cut into four
// equal plane files ".B1", ".R1", ".G1", ".E1" (the last one takes what is
// left), converted to a BMP beside them and loaded as the map's background.
//
// What must hold: a set with a plane too short is refused with the plane's
// name and writes nothing; a set that converts reports its 400 rows, writes
// the 80118-byte BMP whose every pixel shows the grey of its four bits
// (8 E + 4 G + 2 R + B, the most significant bit of a byte leftmost), and
// that picture is loaded, drawn on and saved as it was written.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "raw_picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  soraz::StartToolkit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string_view input = AsText(data, size);
  const std::size_t quarter = size / 4;
  std::array<std::string_view, 4> planes;  // in the order B, R, G, E
  for (std::size_t p = 0; p < 4; ++p) planes[p] = input.substr(p * quarter, p == 3 ? std::string_view::npos : quarter);
  const char* const ends[] = {"B1", "R1", "G1", "E1"};
  for (std::size_t p = 0; p < 4; ++p) WriteScratchFile(ScratchPath(std::string("SAT.") + ends[p]), planes[p]);
  const std::string output = ScratchPath("SAT.BMP");
  std::filesystem::remove(output);

  std::vector<int> lines;
  auto converted = ConvertBetaPlanes(ScratchPath("SAT.B1"), [&](int line) { lines.push_back(line); });
  if (auto* e = std::get_if<ConversionError>(&converted)) {
    FUZZ_CHECK(quarter < kBetaPlaneMinBytes);
    FUZZ_CHECK(!e->writing && !e->problem.empty());
    FUZZ_CHECK(e->file == ScratchPath("SAT.B1"));
    FUZZ_CHECK(!std::filesystem::exists(output));
    return 0;
  }
  FUZZ_CHECK(quarter >= kBetaPlaneMinBytes);
  FUZZ_CHECK(std::get<std::string>(converted) == output);
  CheckProgress(lines, kBmpSide - 1, 1);
  auto bit = [&](std::size_t p, int x, int y) {
    const auto byte = static_cast<uint8_t>(planes[p][kBetaLineBytes * y + x / 8]);
    return (byte >> (7 - x % 8)) & 1;
  };
  CheckConvertedPicture(
      output, [&](int x, int y) { return 8 * bit(3, x, y) + 4 * bit(2, x, y) + 2 * bit(1, x, y) + bit(0, x, y); });
  return 0;
}
