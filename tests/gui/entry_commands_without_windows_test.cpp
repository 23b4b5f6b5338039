// The menu commands over the entries, the map and the Ui, run as they are:
// no main window and no entry window is built.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/entry_commands.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "store/observation_file.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// Drives the load, save, clear, undo and isobar commands through a CommandScope joining a model
// over a plain store, a canvas that records what is drawn, and a Ui that answers from a script. A
// test queues a file choice in ui.files, runs a command, then looks at the model, at what the Ui
// was asked, or at files in a temporary directory. Within a test the order counts, since undo
// steps and the saved state carry over from one command to the next.
const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

// Binary mode keeps line ends untouched, so comparisons are byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandsWithoutWindows : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Members are constructed in the order declared: model takes store, and c takes model, map and
  // ui, so each must stand above its user.
  ObservationStore store;
  BulletinModel model{store};
  RecordingCanvas map;
  ScriptedUi ui;
  CommandScope c{model, map, ui};

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(CommandsWithoutWindows, ASessionReadsCorrectsSavesAndTakesBack) {
  ui.files = {ScriptedUi::Chosen(kSamples + "WINTER.DAT")};
  ASSERT_TRUE(commands::LoadObservations(c));
  EXPECT_FALSE(model.Unsaved());
  EXPECT_EQ(WriteObservationFile(StoreOfEntries(model)), Bytes(kSamples + "WINTER.DAT"));

  commands::ShowWeatherSymbols(c);
  EXPECT_FALSE(map.primitives.empty());
  // This is a copy; the model changes only when PutStation hands it back.
  StationReport r = model.stations()[5].report;
  r.pressure += 3;
  model.PutStation(5, r, "corrected");
  // Reading over the correction asks first; Cancel keeps it.
  ui.files = {ScriptedUi::Chosen(kSamples + "SPRING.DAT")};
  EXPECT_FALSE(commands::LoadObservations(c));
  ASSERT_EQ(ui.asked.back().kind, Asked::Kind::SaveQuestion);
  EXPECT_EQ(model.stations()[5].report.pressure, r.pressure);

  ui.files = {ScriptedUi::Chosen(Path("A.txt"))};
  ASSERT_TRUE(commands::SaveObservations(c));
  // The name chosen was A.txt, yet the file is found as A.DAT: saving replaces the extension.
  const std::string saved = Bytes(Path("A.DAT"));
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(model.Unsaved());
  commands::ClearAllObservations(c);
  EXPECT_TRUE(model.Empty());
  // Nothing to lose: reading over the cleared entries asks nothing.
  ui.asked.clear();
  ui.files = {ScriptedUi::Chosen(kSamples + "SPRING.DAT")};
  ASSERT_TRUE(commands::LoadObservations(c));
  EXPECT_EQ(ui.asked.size(), 1u) << "only the file dialog";
  // The first undo takes back the reading of SPRING.DAT, the second the clearing, which leaves the
  // corrected entries as saved in A.DAT. The two redos below walk the same steps forward.
  commands::UndoEntry(c);
  commands::UndoEntry(c);
  EXPECT_EQ(WriteObservationFile(StoreOfEntries(model)), saved);
  EXPECT_TRUE(model.Unsaved()) << "the file read last is what counts as saved";
  commands::RedoEntry(c);
  EXPECT_TRUE(model.Empty());
  commands::RedoEntry(c);
  EXPECT_FALSE(model.Unsaved()) << "back at the file read";
}

TEST_F(CommandsWithoutWindows, AnIsobarFileIsTheFieldUntilTheEntriesChange) {
  ui.files = {ScriptedUi::Chosen(kSamples + "WINTER.DAT")};
  ASSERT_TRUE(commands::LoadObservations(c));
  // Drawing on a separate canvas keeps these lines out of map, whose primitives are checked after
  // the isobar file is loaded.
  RecordingCanvas scratch;
  ComputeAndDrawIsobars(model.engine(), scratch);
  ui.files = {ScriptedUi::Chosen(Path("W.CNT"))};
  commands::SaveIsobars(c);
  // Without this the field would still be current from the computation, and the check after
  // loading would prove nothing.
  model.ForgetField();
  ui.files = {ScriptedUi::Chosen(Path("W.CNT"))};
  ASSERT_TRUE(commands::LoadIsobars(c));
  EXPECT_TRUE(model.FieldCurrent());
  EXPECT_FALSE(map.primitives.empty());
  // The sample has to hold a ship, as a refused deletion would leave the field current.
  model.DeleteShip(0);
  EXPECT_FALSE(model.FieldCurrent());
  // A broken file is named and changes nothing.
  std::ofstream(Path("B.CNT")) << "not an isobar file";
  ui.files = {ScriptedUi::Chosen(Path("B.CNT"))};
  const uint64_t change = model.Change();
  EXPECT_FALSE(commands::LoadIsobars(c));
  EXPECT_EQ(model.Change(), change);
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_NE(ui.Messages().back().text.find("B.CNT"), std::string::npos);
}

TEST_F(CommandsWithoutWindows, ABulletinTextIsReadIntoTheEntriesOrChangesNothing) {
  std::string review;
  // Receives the command's account of the reading, which arrives even when nothing could be
  // entered.
  auto show = [&review](const std::string& text) { review = text; };
  std::ofstream(Path("N.TXT")) << "あしたは晴れるでしょう。";
  ui.files = {ScriptedUi::Chosen(Path("N.TXT"))};
  EXPECT_FALSE(commands::LoadBulletinText(c, show));
  EXPECT_TRUE(model.Empty());
  EXPECT_FALSE(model.CanUndo()) << "nothing changed, nothing to take back";
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].text.find("何も変えていません。"), std::string::npos);
  EXPECT_NE(review.find("の文から入力しました"), std::string::npos);

  ui.files = {ScriptedUi::Chosen(kSamples + "TYPHOON.TXT")};
  // The result must be tested before it is dereferenced, so ASSERT_TRUE ends the test if nothing
  // was read.
  const auto read = commands::LoadBulletinText(c, show);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->ships || read->items);
  EXPECT_FALSE(model.Empty());
  EXPECT_TRUE(model.Unsaved()) << "a text read is not a saved file";
  // One undo empties the model, so a whole text counts as a single step.
  commands::UndoEntry(c);
  EXPECT_TRUE(model.Empty());
}

// The field is computed again exactly when the entries changed.
TEST_F(CommandsWithoutWindows, TheIsobarsComputeExactlyWhenTheEntriesChanged) {
  ui.files = {ScriptedUi::Chosen(kSamples + "WINTER.DAT")};
  ASSERT_TRUE(commands::LoadObservations(c));
  // Computations are counted by the wait caption shown for them, matched as a whole string.
  auto computations = [&] {
    return std::count(ui.wait_captions.begin(), ui.wait_captions.end(), std::string("ちょっと待ってね。（計算中）"));
  };
  StationReport r = model.stations()[12].report;
  r.pressure += 4;
  const struct {
    const char* what;
    std::function<void()> step;
    bool computes;
  } steps[] = {
      {"first", [] {}, true},
      {"nothing changed", [] {}, false},
      {"a hand correction of the grid", [&] { store.KiatuGrid[8][8] += 200; }, false},
      {"a refused entry", [&] { model.DeleteShip(300); }, false},
      {"a station corrected", [&] { model.PutStation(12, r, "row"); }, true},
      {"undone", [&] { commands::UndoEntry(c); }, true},
      {"redone", [&] { commands::RedoEntry(c); }, true},
      {"again nothing", [] {}, false},
  };
  // The steps build on each other, so their order matters: each starts from the field the previous
  // ShowIsobars left. The hand correction goes straight to the store, past the model, and so does
  // not count as a changed entry.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    // Copied after the step, so the 200 added by hand is part of what must stay.
    const Grid before = store.KiatuGrid;
    const auto was = computations();
    commands::ShowIsobars(c);
    EXPECT_EQ(computations(), was + (s.computes ? 1 : 0));
    if (!s.computes) {
      EXPECT_EQ(store.KiatuGrid, before) << "the field and its correction stay";
    }
  }
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace soraz
