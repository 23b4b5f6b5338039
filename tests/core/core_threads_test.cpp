// The core from several threads at once, as a renderer drawing an archive
// with threads (or the browser module's workers) would use it: the same
// maps as drawn one after another, and saves beside one another that never
// step on each other's temporary files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/map_commands.h"
#include "engine/svg_canvas.h"
#include "render/picture.h"
#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

// The WebAssembly build of the tests has no threads (no shared memory
// under node without it).
#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "built without threads"
#else
#define SKIP_WITHOUT_THREADS() static_cast<void>(0)
#endif

std::string MapOf(const std::string& dat) {
  ObservationStore store;
  ApplyObservationFile(store, std::get<ObservationFileData>(ParseObservationFile(dat)));
  SvgCanvas canvas;
  DrawWholeMap(store, canvas, MapLayers{}, false);
  return canvas.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]);
}

TEST(CoreThreads, MapsDrawnAtOnceAreTheMapsDrawnInTurn) {
  SKIP_WITHOUT_THREADS();
  std::vector<std::string> files;
  for (const char* name : {"WINTER.DAT", "SPRING.DAT", "TYPHOON.DAT"})
    files.push_back(std::get<std::string>(ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name)));
  std::vector<std::string> expected;
  for (const auto& f : files) expected.push_back(MapOf(f));

  constexpr int kThreads = 4, kRounds = 6;
  std::vector<std::vector<std::string>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) drawn[t].push_back(MapOf(files[(t + r) % files.size()]));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int r = 0; r < kRounds; ++r) EXPECT_EQ(drawn[t][r], expected[(t + r) % files.size()]) << t << " " << r;
}

TEST(CoreThreads, SavesAtOnceEachWhole) {
  SKIP_WITHOUT_THREADS();
  std::string dir = ::testing::TempDir() + "soraz_threads_XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  constexpr int kThreads = 6, kSaves = 40;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSaves; ++i) {
        // All into one file and each into its own.
        failures[t] += SaveAtomically(dir + "/shared.txt", std::string(1000 + t, char('a' + t))).has_value();
        failures[t] += SaveAtomically(dir + "/own" + std::to_string(t) + ".txt", std::to_string(i)).has_value();
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << t;
    EXPECT_EQ(std::get<std::string>(ReadWholeFile(dir + "/own" + std::to_string(t) + ".txt")),
              std::to_string(kSaves - 1));
  }
  const std::string shared = std::get<std::string>(ReadWholeFile(dir + "/shared.txt"));
  ASSERT_GE(shared.size(), 1000u);
  EXPECT_EQ(shared, std::string(shared.size(), shared[0]));
  // No temporary file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), kThreads + 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace soraz
