// The bulletin model: the one owner of what the listener took down. It keeps
// the station reports, the ship reports and the fishery items as typed lists
// (a list's length is its count), each beside the row text the entry windows
// list for it, and changes them only through its operations. Every operation
// checks the tables' limits, keeps the engine's arrays of the observation
// store in step, raises the change number, is one step of undo and tells the
// listeners (the entry windows, the check, anything else that shows the
// entries).
//
// What it owns: the lists, and in the observation store the counts
// (TitenSu, SenpakuSu, GyogyouSu) and the arrays of the entries (TitenMei of
// the stations, TenkiData, SenpakuIti, SenpakuData, GyogyouSyurui,
// GyogyouIti, GyogyouKiatu), which it alone writes and keeps in step with
// the lists; the rest of the program gets them read-only through store().
// What it does not own: the engine's working data (the point list KiatuTen*
// and its parts, the grids) and the store's settings (interval, colours,
// style), reached through engine(); an isobar file's field comes in through
// ReadIsobarFile. No Qt: the desktop windows and the browser edition build
// on the same model.
//
// Names: a station report is a "station", a ship or buoy report a "ship", an
// item of the fishery bulletin an "item"; a row is its text in the lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/observation_entry.h"
#include "store/observation_store.h"

namespace soraz {

struct BulletinText;
struct IsobarFileData;
struct ObservationFileData;

struct StationLine {
  std::string name;
  StationReport report;
  std::string row;
};

struct ShipLine {
  ShipReport report;
  std::string row;
};

struct FisheryLine {
  std::string kind;  // one of kFisheryKinds, or a marker word
  int32_t latitude = 0;
  int32_t longitude = 0;
  int32_t pressure = 0;  // hPa; 0 for a front point and a marker
  std::string row;
};

// The lists themselves: what one undo step restores.
struct BulletinLists {
  std::vector<StationLine> stations;
  std::vector<ShipLine> ships;
  std::vector<FisheryLine> items;
};

enum class EditResult {
  Done,
  NoSuchRow,   // nothing changed
  TablesFull,  // the tables cannot take one more ship or item; nothing changed
  Refused,     // the entry does not fit where it was asked for (a marker without its low)
};

class BulletinModel {
 public:
  // The store's present reports become the model's; the store must outlive
  // the model.
  explicit BulletinModel(ObservationStore& store);
  BulletinModel(const BulletinModel&) = delete;
  BulletinModel& operator=(const BulletinModel&) = delete;

  // ---- Reading ----------------------------------------------------------
  const std::vector<StationLine>& stations() const { return lists_.stations; }
  const std::vector<ShipLine>& ships() const { return lists_.ships; }
  const std::vector<FisheryLine>& items() const { return lists_.items; }
  const BulletinLists& lists() const { return lists_; }
  // No station reports anything, no ship and no item is entered.
  bool Empty() const;
  // The engine's arrays, always in step with the lists.
  const ObservationStore& store() const { return store_; }
  // The store for what is not the model's: the engine's field, point list
  // and settings. Its counts and entry arrays stay the model's.
  ObservationStore& engine() { return store_; }

  // Raised by every change of the lists, undo and redo included; never goes
  // back. Caches key on it.
  uint64_t Change() const { return change_; }

  // ---- Limits -----------------------------------------------------------
  // Whether the tables and the pressure point list can take `ships` reports
  // and `items` items beside the stations.
  bool HasRoom(int ships, int items) const;
  // Room for one more ship, or one more item, beside the other list as the
  // engine counts it.
  bool HasRoomForShip() const;
  bool HasRoomForItem() const;

  // ---- Operations (each one undo step; nothing changes when refused) ------
  // Station i's report and row.
  EditResult PutStation(int i, const StationReport& report, std::string row);
  // Ship t replaced, or appended when t is the count.
  EditResult PutShip(int t, const ShipReport& report, std::string row);
  EditResult DeleteShip(int k);
  // Item t replaced, or appended when t is the count, with the markers'
  // rules: right after a marker a front point turns the marker into the
  // front's first point (its row keeps the marker word), anything else
  // takes the marker's place.
  EditResult EnterItem(int t, const FisheryLine& item);
  // A marker ("中心から" after a low, "そこから" after a low or a front point)
  // at t, at the place of the item before it, with the marker's row.
  // With `at_front_start` a "そこから" marker stands where the front before
  // it began ("また、そこから": the warm front leaving the point the cold
  // front left), not where it ended.
  EditResult AddMarker(int t, std::string_view marker, bool at_front_start = false);
  EditResult DeleteItem(int k);
  // Every report and item gone: stations without values (rows their bare
  // names), no ships, no items; the field and its work grid cleared.
  void Clear();
  // An observation file read completely: its stations, ships and items
  // replace the entries, and the state counts as saved.
  void ReadFile(const ObservationFileData& data);
  // A bulletin text read: the stations it names get its values, the ship and
  // fishery lists are replaced when it has any. False, changing nothing,
  // when the tables cannot take its ships and items.
  bool ReadText(const BulletinText& text);
  // Negative codes (nothing chosen in a list) become 0, as a saved file has
  // them; the same entries, so neither a step nor a change.
  void NormaliseNegatives();
  // Entries kept elsewhere (the page's storage) brought back as they were
  // shown, rows and all: they replace the lists with no history to undo.
  // Entries that were never saved stay unsaved until the next save or file
  // read, whatever undo does. The lists must fit the tables (the caller
  // checked every value as it read them); false, changing nothing, if not.
  bool Restore(BulletinLists lists, bool saved);

  // ---- The engine's field ------------------------------------------------
  // An isobar file read: its grid and its point list (the stations and its
  // own items, no ships) become the engine's field for the entries as they
  // are now. The entries stay; no undo step.
  void ReadIsobarFile(const IsobarFileData& data);

  // ---- Row texts --------------------------------------------------------
  // The rows as a window rebuilds them when it is loaded afresh: stations by
  // their bare names, the first `rebuilt` of them with their values; ships
  // and items from their values. Only the texts change.
  void RebuildStationRows(int rebuilt);
  void RebuildShipRows();
  void RebuildItemRows();

  // ---- A store filled before there was a model ----------------------------
  // An entry window made over a bare store (the windows' own tests) has a
  // model of its own, which takes what that store holds at each load: its
  // reports become the model's, with rows rebuilt. Not an undo step. The
  // program's one model is never written around.
  void AdoptStore();
  // A station, ship or item written into the store's arrays directly, taken
  // into the lists with this row: station i, or the ship or item after the
  // last. False when there is no room.
  bool AdoptStation(int i, std::string row);
  bool AdoptShip(std::string row);
  bool AdoptItem(std::string row);

  // ---- Undo -------------------------------------------------------------
  static constexpr int kUndoSteps = 200;
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

  // ---- Saved or not -----------------------------------------------------
  // The entries now are those last saved or read.
  void MarkSaved() { saved_state_ = state_; }
  bool Unsaved() const { return state_ != saved_state_; }

  // ---- The field as a cache of the entries ----------------------------
  // The grid in the store was computed (or given by an isobar file) for the
  // entries as they are now. A hand correction of the grid keeps it; any
  // change of the entries ends it.
  void FieldMadeNow() { field_change_ = change_; }
  void ForgetField();
  bool FieldCurrent() const { return field_change_ == change_ && store_.FieldComputed(); }

  // ---- Listeners --------------------------------------------------------
  // Called after every change of the lists or their rows.
  int Listen(std::function<void()> listener);
  void Unlisten(int id);

 private:
  struct Step {
    BulletinLists lists;
    uint64_t state;
  };
  // Before a change: the present lists become an undo step.
  void Remember();
  // After a change: the arrays written, the change raised, the listeners told.
  void Changed();
  void WriteStations();
  void WriteShips();
  void WriteItems();
  void WriteAll();
  void Notify();

  ObservationStore& store_;
  BulletinLists lists_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  uint64_t change_ = 1;
  uint64_t field_change_ = 0;
  // Which entries these are: a new value for every change, the old one back
  // with undo, so "unsaved" follows the entries and not the history.
  uint64_t state_ = 1;
  uint64_t next_state_ = 2;
  uint64_t saved_state_ = 1;
  int next_listener_ = 1;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
};

// A fresh store with only the entries, negatives as a saved file has them:
// what "気象観測データ保存" writes, whatever the engine did to the model's
// store since (an isobar file puts its own points there).
ObservationStore StoreOfEntries(const BulletinModel& model);

// What reading that file back gives. The check reads this, so it judges
// exactly the file that is saved.
ObservationStore StoreAsSaved(const BulletinModel& model);

}  // namespace soraz
