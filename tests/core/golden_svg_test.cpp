// The renderer's SVG of the sample bulletins, held byte for byte to the
// golden files in tests/golden (README.md there says how to update them).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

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

TEST(GoldenSvg, TheSamplesDrawAsTheGoldenFiles) {
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable string.
  std::string dir = ::testing::TempDir() + "soraz_golden_XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  for (const char* name : {"WINTER", "TYPHOON", "SPRING"}) {
    SCOPED_TRACE(name);
    const std::string drawn_path = dir + "/" + name + ".svg";
    std::ostringstream out, err;
    // No picture maker: the SVG needs none.
    ASSERT_EQ(RenderMain({"--svg", drawn_path, kSource + "/samples/" + name + ".DAT"}, out, err, nullptr), 0)
        << err.str();
    const std::string drawn = ReadOrEmpty(drawn_path);
    std::remove(drawn_path.c_str());
    // Stops on a missing or stub drawing before it could be saved as a candidate golden file.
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
      // A match clears away the drawing that an earlier failing run may have left beside the
      // golden file.
      std::remove(changed_path.c_str());
      continue;
    }
    SaveAtomically(changed_path, drawn);
    // The four-iterator form stops at the end of the shorter text. If the drawing is a mere
    // prefix, offset equals drawn.size() and substr gives an empty string.
    auto [at, ignored] = std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end());
    const std::size_t offset = static_cast<std::size_t>(at - drawn.begin());
    ADD_FAILURE() << golden_path << " (" << expected.size() << " bytes) differs from the drawing (" << drawn.size()
                  << " bytes) from byte " << offset << ": \"" << drawn.substr(offset, 60) << "\"; the drawing is in "
                  << changed_path;
  }
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace soraz
