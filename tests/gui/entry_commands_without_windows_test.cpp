// The menu commands over the entries, the map and the Ui, run as they are:
// no main window and no entry window is built.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/entry_commands.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "store/observation_file.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandsWithoutWindows : public ::testing::Test {
 protected:
  QTemporaryDir dir;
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
  RecordingCanvas scratch;
  ComputeAndDrawIsobars(model.engine(), scratch);
  ui.files = {ScriptedUi::Chosen(Path("W.CNT"))};
  commands::SaveIsobars(c);
  model.ForgetField();
  ui.files = {ScriptedUi::Chosen(Path("W.CNT"))};
  ASSERT_TRUE(commands::LoadIsobars(c));
  EXPECT_TRUE(model.FieldCurrent());
  EXPECT_FALSE(map.primitives.empty());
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

}  // namespace
}  // namespace soraz
