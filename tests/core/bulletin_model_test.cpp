// The bulletin model: its operations and their limits, the engine's arrays
// kept in step, undo and redo over a whole session, "unsaved", and the field
// as a cache of the entries.
#include "store/bulletin_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/observation_file.h"
#include "support/bulletin_fixtures.h"

namespace soraz {
namespace {

// Opened in binary so that the bytes reach the parser unchanged. A file that cannot be opened
// gives an empty string here, without a failure of its own, so it shows only in what the caller
// does with the text.
std::string Sample(const char* name) {
  std::ifstream in(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The EXPECT names the sample that did not parse but does not stop the test. The std::get after it
// then throws std::bad_variant_access, so no half-read data is ever returned.
ObservationFileData ParsedSample(const char* name) {
  auto parsed = ParseObservationFile(Sample(name));
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(parsed)) << name;
  return std::get<ObservationFileData>(parsed);
}

// The bytes "気象観測データ保存" writes for the model's store.
std::string Saved(const BulletinModel& m) {
  // Normalising works on the store it is given, so it gets a copy, and comparing states never
  // alters the entries under test. A direction of -1 becomes 0 on the way, so these bytes cannot
  // tell the two apart.
  ObservationStore copy = m.store();
  NormaliseNegatives(copy);
  return WriteObservationFile(copy);
}

// The kind is also used as the line's last text field, so that a test need not make up a row. The
// pressure may be left out for front points, which keep none.
FisheryLine Item(const char* kind, int latitude, int longitude, int pressure = 0) {
  return {kind, latitude, longitude, pressure, std::string(kind)};
}

// The model works on the caller's store itself and not on a copy, so each operation is checked
// twice: through the model's lists and in the arrays the engine reads.
TEST(BulletinModel, OperationsKeepTheEnginesArraysInStep) {
  ObservationStore store;
  BulletinModel m(store);
  ASSERT_EQ(m.stations().size(), 54u);
  EXPECT_EQ(m.stations()[5].name, store.TitenMei[5]);

  EXPECT_EQ(m.PutStation(5, {3, 4, 1, 1012, 9}, "row"), EditResult::Done);
  // The five values given fill places 1 to 5 of the six, in the same order; place 0 stays 0. Code
  // that indexes TenkiData must allow for that shift.
  EXPECT_EQ(store.TenkiData[5], (std::array<int32_t, 6>{0, 3, 4, 1, 1012, 9}));
  EXPECT_EQ(m.stations()[5].row, "row");

  // An index equal to the present count appends, which is why size() is passed each time. The
  // three latitudes differ so that the ships can be told apart once one is deleted.
  for (int lat : {30, 31, 32})
    EXPECT_EQ(m.PutShip(static_cast<int>(m.ships().size()), {lat, 140, 2, 3, 1, 1004}, ""), EditResult::Done);
  // Deleting closes the gap: latitudes 30, 31, 32 become 31, 32, and the count falls from 3 to 2.
  // Entry 2, now past the count, must be zeroed and not keep a second copy of the last ship.
  EXPECT_EQ(m.DeleteShip(0), EditResult::Done);
  ASSERT_EQ(store.SenpakuSu, 2);
  EXPECT_EQ(store.SenpakuIti[0][field::kLatitude], 31);
  EXPECT_EQ(store.SenpakuIti[1][field::kLatitude], 32);
  EXPECT_EQ(store.SenpakuData[2], (std::array<int32_t, 6>{})) << "the freed entry is cleared";

  EXPECT_EQ(m.EnterItem(0, Item("低気圧", 40, 140, 990)), EditResult::Done);
  // A pressure of 1000 is passed on purpose, to show that the model drops it for a front and
  // stores 0.
  EXPECT_EQ(m.EnterItem(1, Item("寒冷前線", 38, 142, 1000)), EditResult::Done);
  ASSERT_EQ(store.GyogyouSu, 2);
  EXPECT_EQ(store.GyogyouKiatu[0], 990);
  EXPECT_EQ(store.GyogyouKiatu[1], 0) << "a front point keeps no pressure";
  EXPECT_EQ(store.GyogyouSyurui[1], "寒冷前線");
  EXPECT_EQ(store.GyogyouIti[1][field::kLongitude], 142);
}

TEST(BulletinModel, OperationsOutsideTheTablesChangeNothing) {
  ObservationStore store;
  BulletinModel m(store);
  m.PutShip(0, {30, 140, 2, 3, 1, 1004}, "");
  m.EnterItem(0, Item("高気圧", 40, 120, 1030));
  const BulletinLists before = m.lists();
  // The change number is the strictest witness that nothing happened: an operation that altered an
  // entry and put it back would still move it.
  const uint64_t change = m.Change();
  struct Case {
    const char* what;
    // The operations are held as functions so that they run one at a time in the loop below, not
    // while the table is being built.
    std::function<EditResult()> op;
    EditResult expected;
  } cases[] = {
      {"station -1", [&] { return m.PutStation(-1, {}, ""); }, EditResult::NoSuchRow},
      {"station past the list", [&] { return m.PutStation(54, {}, ""); }, EditResult::NoSuchRow},
      {"a direction no list has",
       [&] {
         // Directions run from 0 to 15, so 16 is the first value past the list.
         return m.PutStation(0, {16, 1, 1, 1000, 0}, "");
       },
       EditResult::Refused},
      {"a weather no list has",
       [&] {
         return m.PutStation(0, {1, 1, 11, 1000, 0}, "");
       },
       EditResult::Refused},
      {"ship past the end", [&] { return m.PutShip(2, {}, ""); }, EditResult::NoSuchRow},
      {"ship with a weather no list has",
       [&] {
         // -2 is used because -1 is a legal entry, meaning nothing chosen; the session test below
         // enters a ship with it.
         return m.PutShip(0, {30, 140, 1, 1, -2, 1000}, "");
       },
       EditResult::Refused},
      {"delete ship -1", [&] { return m.DeleteShip(-1); }, EditResult::NoSuchRow},
      {"delete ship 1 of 1", [&] { return m.DeleteShip(1); }, EditResult::NoSuchRow},
      {"item past the end", [&] { return m.EnterItem(2, Item("低気圧", 1, 1)); }, EditResult::NoSuchRow},
      {"delete item 1 of 1", [&] { return m.DeleteItem(1); }, EditResult::NoSuchRow},
      {"中心から after a high", [&] { return m.AddMarker(1, kFromCentre); }, EditResult::Refused},
      {"a marker first", [&] { return m.AddMarker(0, kFromThere); }, EditResult::NoSuchRow},
      {"a word that is no marker", [&] { return m.AddMarker(1, "低気圧"); }, EditResult::Refused},
  };
  // All cases share one model with no reset between them. That works because each must leave it
  // untouched, and a case that did not would also upset the change number for those after it.
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(), c.expected) << c.what;
    EXPECT_EQ(m.Change(), change) << c.what;
    EXPECT_FALSE(m.CanRedo()) << c.what;
  }
  EXPECT_EQ(m.ships().size(), before.ships.size());
  EXPECT_EQ(m.items().size(), before.items.size());
  // Station 0 was the target of both refused station entries, so its zeros show that no value was
  // written before the check turned the entry down.
  EXPECT_EQ(store.TenkiData[0], (std::array<int32_t, 6>{}));
}

TEST(BulletinModel, ShipsAndItemsTogetherStopAtThePointList) {
  ObservationStore store;
  // Set before the model is made. Stations, ships and items share one list of points: 96 stations,
  // 3 ships and 1 item make 100, and the next entry of either kind has no place.
  store.TitenSu = 96;  // four places for ships and items
  BulletinModel m(store);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(m.PutShip(k, {30 + k, 140, 1, 1, 1, 1000}, ""), EditResult::Done);
  ASSERT_EQ(m.EnterItem(0, Item("低気圧", 40, 140, 990)), EditResult::Done);
  const uint64_t change = m.Change();
  // Index 3 is the proper place to append, so the answer must be TablesFull and not NoSuchRow. In
  // the same way the marker below follows a low, where it would be allowed if there were room.
  EXPECT_EQ(m.PutShip(3, {1, 1, 1, 1, 1, 1}, ""), EditResult::TablesFull);
  EXPECT_EQ(m.EnterItem(1, Item("高気圧", 1, 1, 1020)), EditResult::TablesFull);
  EXPECT_EQ(m.AddMarker(1, kFromCentre), EditResult::TablesFull);
  EXPECT_EQ(m.Change(), change);
  // Replacing needs no room.
  EXPECT_EQ(m.PutShip(0, {20, 140, 1, 1, 1, 1000}, ""), EditResult::Done);
  EXPECT_EQ(store.SenpakuSu, 3);
  EXPECT_EQ(store.GyogyouSu, 1);
}

TEST(BulletinModel, MarkersBecomeTheFrontsFirstPointOrGiveWay) {
  ObservationStore store;
  BulletinModel m(store);
  m.EnterItem(0, Item("高気圧", 45, 120, 1030));
  m.EnterItem(1, Item("低気圧", 40, 140, 990));
  // The marker is given no position of its own. It takes the one of the item before it, and the
  // model writes its row text from that, here 40 and 140.
  ASSERT_EQ(m.AddMarker(2, kFromCentre), EditResult::Done);
  EXPECT_EQ(store.GyogyouSu, 3) << "the marker counts at once";
  EXPECT_EQ(store.GyogyouIti[2], store.GyogyouIti[1]) << "at the low's place";
  const std::string marker_row = m.items()[2].row;
  EXPECT_EQ(marker_row, "  40 140      中心から");
  // A front point after it: the marker is the front's first point.
  ASSERT_EQ(m.EnterItem(3, Item("温暖前線", 38, 145)), EditResult::Done);
  // The marker's entry is turned into a front point in place and the new point goes in after it,
  // so the items are high, low and two front points: 4 in all.
  EXPECT_EQ(store.GyogyouSyurui[2], "温暖前線");
  EXPECT_EQ(m.items()[2].row, marker_row) << "its row keeps the word";
  EXPECT_EQ(store.GyogyouSu, 4);
  // Anything else after a marker takes the marker's place.
  ASSERT_EQ(m.AddMarker(4, kFromThere), EditResult::Done);
  // Index 5 is just past the marker at 4, yet the count stays 5: the high is written over the
  // marker at 4 and nothing is added.
  ASSERT_EQ(m.EnterItem(5, Item("高気圧", 30, 150, 1024)), EditResult::Done);
  ASSERT_EQ(store.GyogyouSu, 5);
  EXPECT_EQ(store.GyogyouSyurui[4], "高気圧");
  EXPECT_EQ(store.GyogyouSyurui[5], "") << "nothing left behind the count";
}

// One session as a listener might have it, each step's saved file kept:
// undo goes back through every one of them and redo forward again, byte for
// byte.
TEST(BulletinModel, UndoAndRedoReturnEveryEarlierStateByteForByte) {
  ObservationStore store;
  BulletinModel m(store);
  std::vector<std::string> states{Saved(m)};
  const BulletinText text = ParseBulletinText(Sample("SPRING.TXT"));
  ASSERT_FALSE(text.Empty());
  // The steps must run in this order, since each relies on the rows the earlier ones left: the
  // marker needs the low before it, and ship 0 must exist to be deleted.
  const std::function<void()> session[] = {
      [&] {
        m.PutStation(3, {2, 4, 1, 1012, 8}, "a");
      },
      [&] {
        // Only the pressure and the row text differ from the step before, so undo has to bring
        // back the overwritten values and not merely empty the row.
        m.PutStation(3, {2, 4, 1, 1016, 8}, "b");
      },  // an overwritten row
      [&] {
        m.PutShip(0, {30, 140, 2, 3, 1, 1004}, "s");
      },
      [&] {
        m.PutShip(1, {32, 142, -1, 3, -1, 1006}, "s");
      },  // nothing chosen
      [&] { m.EnterItem(0, Item("低気圧", 40, 140, 990)); },
      [&] { m.AddMarker(1, kFromCentre); },
      [&] { m.EnterItem(2, Item("寒冷前線", 36, 138)); },
      [&] { m.DeleteShip(0); },
      [&] { m.Clear(); },
      [&] { m.ReadFile(ParsedSample("WINTER.DAT")); },
      [&] {
        m.PutStation(0, {1, 1, 1, 1001, 1}, "c");
      },
      [&] { ASSERT_TRUE(m.ReadText(text)); },
      [&] { m.DeleteItem(0); },
  };
  // After step n, states[n] holds its file, with states[0] the empty start. A failed ASSERT inside
  // a step leaves only that step's function, and the loop goes on to the comparison below.
  for (const auto& step : session) {
    step();
    states.push_back(Saved(m));
    // Were two neighbouring states equal, an undo that did nothing between them would pass unseen.
    ASSERT_NE(states.back(), states[states.size() - 2]) << "every step changes the file";
  }
  // The last state is the one the model is in, so going back begins at the one before it: with 13
  // steps, from state 12 down to 0.
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(Saved(m), states[i]) << "undone to state " << i;
  }
  EXPECT_FALSE(m.Undo());
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(Saved(m), states[i]) << "redone to state " << i;
  }
  EXPECT_FALSE(m.Redo());
  // A new entry after undo drops what could have been redone.
  m.Undo();
  m.PutStation(1, {}, "");
  EXPECT_FALSE(m.CanRedo());
}

TEST(BulletinModel, UndoReachesBackAtLeastAHundredSteps) {
  ObservationStore store;
  BulletinModel m(store);
  const std::string empty = Saved(m);
  // i % 54 stays within the station table, and 900 + i makes every entry new: station 0 gets 900,
  // then 954, then 1008. Equal values would count as no change and leave no undo step.
  for (int i = 0; i < 150; ++i) m.PutStation(i % 54, {1, 1, 1, 900 + i, 0}, "");
  int undone = 0;
  while (m.Undo()) ++undone;
  EXPECT_EQ(undone, std::min(150, BulletinModel::kUndoSteps));
  EXPECT_GE(BulletinModel::kUndoSteps, 100);
  // The empty file is reached only when all 150 entries have been undone, so this holds only while
  // kUndoSteps is at least 150.
  EXPECT_EQ(Saved(m), empty);
}

TEST(BulletinModel, UnsavedFollowsTheEntriesNotTheHistory) {
  ObservationStore store;
  BulletinModel m(store);
  EXPECT_FALSE(m.Unsaved());
  m.PutStation(0, {1, 1, 1, 1000, 1}, "");
  EXPECT_TRUE(m.Unsaved());
  m.MarkSaved();
  EXPECT_FALSE(m.Unsaved());
  m.PutStation(1, {1, 1, 1, 1000, 1}, "");
  m.PutStation(2, {1, 1, 1, 1000, 1}, "");
  EXPECT_TRUE(m.Unsaved());
  // Two entries were made after the save, so the first undo is still one entry away from it and
  // the second arrives there.
  m.Undo();
  EXPECT_TRUE(m.Unsaved());
  m.Undo();
  EXPECT_FALSE(m.Unsaved()) << "back at the saved entries";
  m.Undo();
  EXPECT_TRUE(m.Unsaved()) << "before the save";
  m.Redo();
  EXPECT_FALSE(m.Unsaved());
  // A file read is saved entries; undoing the read is not.
  m.ReadFile(ParsedSample("SPRING.DAT"));
  EXPECT_FALSE(m.Unsaved());
  m.Undo();
  // These entries were the saved ones until the file was read. Reading moved the saved mark to the
  // file's entries, so going back before it counts as unsaved.
  EXPECT_TRUE(m.Unsaved());
  // Refused operations and the save's normalising change nothing.
  m.Redo();
  m.DeleteShip(500);
  m.NormaliseNegatives();
  EXPECT_FALSE(m.Unsaved());
}

TEST(BulletinModel, TheFieldIsCurrentUntilTheEntriesChange) {
  ObservationStore store;
  fixtures::LoadFullBulletin(store);
  BulletinModel m(store);
  RecordingCanvas canvas;
  ComputeAndDrawIsobars(m.engine(), canvas);
  // The model is told of the new field by this call, so it has to follow the computation; any
  // later change of the entries makes the field out of date again.
  m.FieldMadeNow();
  EXPECT_TRUE(m.FieldCurrent());
  // A hand correction of the grid is the user's layer over it.
  m.engine().KiatuGrid[5][5] += 100;
  EXPECT_TRUE(m.FieldCurrent());
  // Neither are refused entries.
  m.DeleteShip(400);
  EXPECT_TRUE(m.FieldCurrent());
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a station",
       [&] {
         // The values must differ from the fixture's station 0, because putting the same values
         // again is no change and would leave the field current.
         m.PutStation(0, {1, 1, 1, 1000, 1}, "");
       }},
      {"a ship",
       [&] {
         m.PutShip(0, {30, 140, 1, 1, 1, 1000}, "");
       }},
      {"an item deleted", [&] { m.DeleteItem(0); }},
      {"undo", [&] { m.Undo(); }},
      {"redo", [&] { m.Redo(); }},
      {"a file", [&] { m.ReadFile(ParsedSample("TYPHOON.DAT")); }},
      {"clear", [&] { m.Clear(); }},  // last: nothing to compute after it
  };
  for (const Case& c : cases) {
    // The field is made afresh for every case, so that each change is judged alone. The entries do
    // carry over: undo takes back the deletion before it, and redo repeats it.
    ComputeAndDrawIsobars(m.engine(), canvas);
    m.FieldMadeNow();
    ASSERT_TRUE(m.FieldCurrent()) << c.what;
    c.change();
    EXPECT_FALSE(m.FieldCurrent()) << c.what;
    // Two marks must fall together: the model's own, and the store's, by which the engine would
    // otherwise go on using its old point list.
    EXPECT_FALSE(store.FieldComputed()) << c.what << ": the engine builds its point list afresh";
  }
}

TEST(BulletinModel, TheSameValuesAgainAreNoChangeAndNoUndoStep) {
  struct Case {
    const char* what;
    std::function<EditResult(BulletinModel&)> put;
  };
  const Case cases[] = {
      {"a station",
       [](BulletinModel& m) {
         return m.PutStation(3, {2, 3, 1, 1008, 7}, "row 3");
       }},
      {"a ship",
       [](BulletinModel& m) {
         return m.PutShip(0, {30, 140, 1, 1, 1, 1000}, "ship 0");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservationStore store;
    fixtures::LoadFullBulletin(store);
    BulletinModel m(store);
    // This first entry has to differ from the fixture, as it supplies the single undo step counted
    // at the end. The listener is added only after it and so hears the second entry alone.
    ASSERT_EQ(c.put(m), EditResult::Done);
    RecordingCanvas canvas;
    ComputeAndDrawIsobars(m.engine(), canvas);
    m.FieldMadeNow();
    const uint64_t change = m.Change();
    int heard = 0;
    m.Listen([&] { ++heard; });
    // Repeating the values still answers Done: the caller is not told of an error, though no step,
    // no change number and no notice comes of it.
    EXPECT_EQ(c.put(m), EditResult::Done);
    EXPECT_EQ(m.Change(), change);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(m.FieldCurrent());
    // One undo goes back past the first entry, not to the same values.
    ASSERT_TRUE(m.Undo());
    EXPECT_FALSE(m.CanUndo());
    EXPECT_NE(m.Change(), change);
  }
}

TEST(BulletinModel, ListenersHearEveryChangeAndOnlyChanges) {
  ObservationStore store;
  BulletinModel m(store);
  int heard = 0;
  const int id = m.Listen([&] { ++heard; });
  m.PutStation(0, {}, "");
  m.PutShip(5, {}, "");  // refused
  m.Undo();
  m.Redo();
  m.Clear();
  // The four are the station, the undo, the redo and the clear; the refused ship is silent.
  EXPECT_EQ(heard, 4);
  m.Unlisten(id);
  m.Clear();
  EXPECT_EQ(heard, 4);
}

TEST(BulletinModel, TheSavedStoreIsWhatReadingTheSavedFileGives) {
  ObservationStore store;
  fixtures::LoadFullBulletin(store);
  store.TenkiData[2][field::kDirection] = -1;  // nothing chosen
  BulletinModel m(store);
  // What the engine did to the store since is not the entries'.
  m.engine().KiatuGrid[3][3] = 123456;
  m.engine().KiatuTenSu = 99;
  // StoreAsSaved must build its result from the entries alone: neither the altered grid value nor
  // the point count of 99, both written through engine(), may show in it.
  const ObservationStore saved = StoreAsSaved(m);
  ObservationStore read;
  auto parsed = ParseObservationFile(Saved(m));
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  // Read into a new store, so that whatever it holds came from the file or is a new store's own
  // starting value.
  ApplyObservationFile(read, std::get<ObservationFileData>(parsed));
  EXPECT_EQ(saved.TenkiData, read.TenkiData);
  EXPECT_EQ(saved.SenpakuIti, read.SenpakuIti);
  EXPECT_EQ(saved.SenpakuData, read.SenpakuData);
  EXPECT_EQ(saved.GyogyouSyurui, read.GyogyouSyurui);
  EXPECT_EQ(saved.GyogyouKiatu, read.GyogyouKiatu);
  EXPECT_EQ(saved.KiatuTenSu, read.KiatuTenSu);
  // The file is no source for the grid here, so the comparison is with an untouched store, which
  // the 123456 written above would fail.
  EXPECT_EQ(saved.KiatuGrid, ObservationStore().KiatuGrid);
  EXPECT_EQ(saved.TenkiData[2][field::kDirection], 0);
}

}  // namespace
}  // namespace soraz
