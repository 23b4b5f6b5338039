// A weather-sensor file chosen in "画像読みこみ", converted to a BMP beside
// it and loaded as the map's background.
//
// What must hold: a file too short is refused with its name and writes
// nothing; one that converts reports its 400 rows (source lines 798 down to
// 0), writes the 80118-byte BMP whose pixel (x, y) shows the grey of bit 2x
// of line 2y in the four planes (the first plane most significant), and that
// picture is loaded, drawn on and saved as it was written.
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
  const std::string_view file = AsText(data, size);
  const std::string chosen = ScratchPath("forg.001"), output = ScratchPath("forg.BMP");
  WriteScratchFile(chosen, file);
  std::filesystem::remove(output);

  std::vector<int> lines;
  auto converted = ConvertWeatherSensor(chosen, [&](int line) { lines.push_back(line); });
  if (auto* e = std::get_if<ConversionError>(&converted)) {
    FUZZ_CHECK(size < kSensorMinBytes);
    FUZZ_CHECK(!e->writing && !e->problem.empty() && e->file == chosen);
    FUZZ_CHECK(!std::filesystem::exists(output));
    return 0;
  }
  FUZZ_CHECK(size >= kSensorMinBytes);
  FUZZ_CHECK(std::get<std::string>(converted) == output);
  CheckProgress(lines, kSensorLastLine, 2);
  auto bit = [&](std::size_t plane, int x, int y) {
    const auto byte =
        static_cast<uint8_t>(file[1 + kSensorPlaneBytes * plane + kSensorLineBytes * (2 * y) + (2 * x) / 8]);
    return (byte >> (7 - (2 * x) % 8)) & 1;
  };
  CheckConvertedPicture(
      output, [&](int x, int y) { return 8 * bit(0, x, y) + 4 * bit(1, x, y) + 2 * bit(2, x, y) + bit(3, x, y); });
  return 0;
}
