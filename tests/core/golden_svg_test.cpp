// The renderer's SVG of the sample bulletins, held byte for byte to the
// golden files in tests/golden (README.md there says how to update them).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "image/raw_convert.h"
#include "render/render.h"
#include "store/file_io.h"

namespace soraz {
namespace {

// The sample bulletins and the golden files are both found from this build-time path, so the
// working directory of the run does not matter.
const std::string kSource = SORAZ_SOURCE_DIR;

// A failed read comes back as an empty string, which the size check in the test then catches.
std::string ReadOrEmpty(const std::string& path) {
  auto r = ReadWholeFile(path);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

// A beta plane set of four files beside each other, each plane a pattern
// of its own, so that the converted picture has all sixteen greys in bands.
void WriteBetaSet(const std::string& dir) {
  const char* const ends[] = {"B1", "R1", "G1", "E1"};
  for (int plane = 0; plane < 4; ++plane) {
    std::string bytes(kBetaPlaneMinBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::size_t line = i / kBetaLineBytes, column = i % kBetaLineBytes;
      bytes[i] = static_cast<char>(((line / (8 << plane)) + column / 5) % 2 ? 0xF0 >> plane : 0x0F << plane);
    }
    SaveAtomically(dir + "/BETA." + ends[plane], bytes);
  }
}

// Each golden file and the options that draw it; "@" is the drawing's path,
// "%" the folder of the run.
struct GoldenCase {
  const char* name;
  std::vector<std::string> args;
};

const GoldenCase kCases[] = {
    {"WINTER", {"--svg", "@", kSource + "/samples/WINTER.DAT"}},
    {"TYPHOON", {"--svg", "@", kSource + "/samples/TYPHOON.DAT"}},
    {"SPRING", {"--svg", "@", kSource + "/samples/SPRING.DAT"}},
    // The bulletin on which the C libraries' sines once parted.
    {"JUNE", {"--svg", "@", kSource + "/tests/fixtures/JUNE.TXT"}},
    {"WINTER-view3d", {"--view3d", "@", kSource + "/samples/WINTER.DAT"}},
    {"TYPHOON-corrected",
     {"--correct", kSource + "/tests/fixtures/CORRECTION.txt", "--svg", "@", kSource + "/samples/TYPHOON.DAT"}},
    {"SPRING-section", {"--image", "%/BETA.B1", "--section", "v:230", "--svg", "@", kSource + "/samples/SPRING.DAT"}},
};

TEST(GoldenSvg, EveryViewDrawsAsItsGoldenFile) {
  std::string dir = ::testing::TempDir() + "soraz_golden_XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  WriteBetaSet(dir);
  for (const GoldenCase& c : kCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    const std::string drawn_path = dir + "/" + name + ".svg";
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(a == "@" ? drawn_path : a.starts_with("%") ? dir + a.substr(1) : a);
    std::ostringstream out, err;
    // No picture maker: the SVG needs none.
    ASSERT_EQ(RenderMain(args, out, err, nullptr), 0) << err.str();
    const std::string drawn = ReadOrEmpty(drawn_path);
    std::remove(drawn_path.c_str());
    ASSERT_GT(drawn.size(), 1000u);

    const std::string golden_path = kSource + "/tests/golden/" + name + ".svg";
    const std::string changed_path = kSource + "/tests/golden/" + name + "-changed.svg";
    auto golden = ReadWholeFile(golden_path);
    if (auto* e = std::get_if<FileError>(&golden)) {
      SaveAtomically(changed_path, drawn);
      ADD_FAILURE() << golden_path << ": " << e->message << " The drawing is in " << changed_path;
      continue;
    }
    const std::string& expected = std::get<std::string>(golden);
    if (drawn == expected) {
      std::remove(changed_path.c_str());
      continue;
    }
    SaveAtomically(changed_path, drawn);
    auto [at, ignored] = std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end());
    const std::size_t offset = static_cast<std::size_t>(at - drawn.begin());
    ADD_FAILURE() << golden_path << " (" << expected.size() << " bytes) differs from the drawing (" << drawn.size()
                  << " bytes) from byte " << offset << ": \"" << drawn.substr(offset, 60) << "\"; the drawing is in "
                  << changed_path;
  }
  for (const char* end : {"B1", "R1", "G1", "E1"}) std::remove((dir + "/BETA." + end).c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace soraz
