#include "store/bulletin_model.h"

#include <algorithm>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

namespace {

// The store's counts can be written by others, so they are held to 0..kCapacity before they index
// an array: a count of -1 gives an empty list.
int Bounded(int count) { return std::clamp(count, 0, kCapacity); }

StationReport StationOfStore(const ObservationStore& s, int i) {
  const auto& d = s.TenkiData[i];
  return {d[field::kDirection], d[field::kForce], d[field::kWeather], d[field::kPressure], d[field::kTemperature]};
}

ShipReport ShipOfStore(const ObservationStore& s, int k) {
  const auto& d = s.SenpakuData[k];
  return {s.SenpakuIti[k][field::kLatitude],
          s.SenpakuIti[k][field::kLongitude],
          d[field::kDirection],
          d[field::kForce],
          d[field::kWeather],
          d[field::kPressure]};
}

FisheryLine ItemOfStore(const ObservationStore& s, int k) {
  return {s.GyogyouSyurui[k], s.GyogyouIti[k][field::kLatitude], s.GyogyouIti[k][field::kLongitude], s.GyogyouKiatu[k],
          std::string()};
}

// A code chosen in a list: one of the list's, or -1 when none was chosen.
bool CodeFits(int32_t code, std::size_t names) { return code >= -1 && code < static_cast<int32_t>(names); }

bool StationFits(const StationReport& r) {
  return CodeFits(r.direction, kDirectionNames.size()) && CodeFits(r.weather, kWeatherNames.size());
}

bool ShipFits(const ShipReport& r) {
  return CodeFits(r.direction, kDirectionNames.size()) && CodeFits(r.weather, kWeatherNames.size());
}

}  // namespace

BulletinModel::BulletinModel(ObservationStore& store) : store_(store) {
  AdoptStore();
  // AdoptStore raises change_, so this is set after it; a field the store already holds then
  // counts as made for these entries.
  field_change_ = change_;
}

bool BulletinModel::HasRoom(int ships, int items) const {
  // The stations counted as the engine counts them: the store's TitenSu is
  // the model's own station count unless someone wrote it around the model.
  return PointListHasRoom(store_, ships, items);
}

// The other list as the store counts it, which is the model's own count
// unless a second model shares the store; a fishery marker waiting behind
// the count is given its room.
bool BulletinModel::HasRoomForShip() const { return HasRoom(store_.SenpakuSu + 1, FisheryEntriesInUse(store_)); }

bool BulletinModel::HasRoomForItem() const { return HasRoom(store_.SenpakuSu, store_.GyogyouSu + 1); }

bool BulletinModel::Empty() const {
  if (!lists_.ships.empty() || !lists_.items.empty()) return false;
  return std::none_of(lists_.stations.begin(), lists_.stations.end(),
                      [](const StationLine& s) { return StationReported(s.report); });
}

// ---- Operations ------------------------------------------------------------

EditResult BulletinModel::PutStation(int i, const StationReport& report, std::string row) {
  if (i < 0 || i >= static_cast<int>(lists_.stations.size())) return EditResult::NoSuchRow;
  if (!StationFits(report)) return EditResult::Refused;
  if (lists_.stations[i].report == report && lists_.stations[i].row == row) {
    // The same values again (データ入力 pressed twice) are no change: no
    // undo step, and the field of these entries stays theirs.
    PutStationReport(store_, i, report);
    return EditResult::Done;
  }
  Remember();
  lists_.stations[i].report = report;
  lists_.stations[i].row = std::move(row);
  PutStationReport(store_, i, report);
  Changed();
  return EditResult::Done;
}

EditResult BulletinModel::PutShip(int t, const ShipReport& report, std::string row) {
  const int n = static_cast<int>(lists_.ships.size());
  if (t < 0 || t > n) return EditResult::NoSuchRow;
  if (!ShipFits(report)) return EditResult::Refused;
  if (t == n && !HasRoomForShip()) return EditResult::TablesFull;
  if (t < n && lists_.ships[t].report == report && lists_.ships[t].row == row) return EditResult::Done;
  Remember();
  if (t == n)
    lists_.ships.push_back({report, std::move(row)});
  else
    lists_.ships[t] = {report, std::move(row)};
  WriteShips();
  Changed();
  return EditResult::Done;
}

EditResult BulletinModel::DeleteShip(int k) {
  if (k < 0 || k >= static_cast<int>(lists_.ships.size())) return EditResult::NoSuchRow;
  Remember();
  lists_.ships.erase(lists_.ships.begin() + k);
  WriteShips();
  Changed();
  return EditResult::Done;
}

EditResult BulletinModel::EnterItem(int t, const FisheryLine& item) {
  auto& items = lists_.items;
  const int n = static_cast<int>(items.size());
  if (t < 0 || t > n) return EditResult::NoSuchRow;
  // With a low at 0 and a marker at 1, an item entered at 2 comes after the marker. A front point
  // gives low, front, front, the marker having turned into the first of them; another kind gives
  // low, item, the marker being dropped.
  const bool after_marker = t >= 2 && t - 1 < n && IsMarker(items[t - 1].kind);
  const bool drop_marker = after_marker && !IsFront(item.kind);
  // Dropping a marker frees the entry the new item then takes.
  if (t == n && !drop_marker && !HasRoomForItem()) return EditResult::TablesFull;
  Remember();
  if (after_marker && !drop_marker) {
    // The marker becomes the first point of the front; its row keeps the
    // marker word until the rows are rebuilt.
    items[t - 1].kind = item.kind;
  } else if (drop_marker) {
    // After the erase, index t - 1 holds the old item t if there was one, so the assignment below
    // still replaces the right item; otherwise it is the end of the list and the item is appended.
    t = t - 1;
    items.erase(items.begin() + t);
  }
  FisheryLine entered = item;
  entered.pressure = IsFront(item.kind) ? 0 : item.pressure;
  if (t >= static_cast<int>(items.size()))
    items.push_back(std::move(entered));
  else
    items[t] = std::move(entered);
  WriteItems();
  Changed();
  return EditResult::Done;
}

EditResult BulletinModel::AddMarker(int t, std::string_view marker, bool at_front_start) {
  auto& items = lists_.items;
  const int n = static_cast<int>(items.size());
  if (t < 1 || t > n) return EditResult::NoSuchRow;
  const std::string& before = items[t - 1].kind;
  const bool fits = at_front_start          ? marker == kFromThere && IsFront(before)
                    : marker == kFromCentre ? before == kLow
                                            : (before == kLow || IsFront(before));
  if (!IsMarker(marker) || !fits) return EditResult::Refused;
  if (t == n && !HasRoomForItem()) return EditResult::TablesFull;
  // The front before: its points run back to the first of its kind.
  int from = t - 1;
  if (at_front_start)
    while (from > 0 && items[from - 1].kind == before) --from;
  Remember();
  FisheryLine m{std::string(marker), items[from].latitude, items[from].longitude, 0, std::string()};
  if (t == n)
    items.push_back(std::move(m));
  else
    items[t] = std::move(m);
  WriteItems();
  items[t].row = FisheryRowAtLoad(store_, t);
  Changed();
  return EditResult::Done;
}

EditResult BulletinModel::DeleteItem(int k) {
  if (k < 0 || k >= static_cast<int>(lists_.items.size())) return EditResult::NoSuchRow;
  Remember();
  lists_.items.erase(lists_.items.begin() + k);
  WriteItems();
  Changed();
  return EditResult::Done;
}

void BulletinModel::Clear() {
  Remember();
  for (StationLine& s : lists_.stations) {
    s.report = {};
    s.row = s.name;
  }
  lists_.ships.clear();
  lists_.items.clear();
  WriteAll();
  // The grids are not part of an undo step: undoing a clear brings back the entries, and the field
  // has to be computed again.
  for (auto& column : store_.KiatuGrid) column.fill(0);
  for (auto& column : store_.KiatuGrid2) column.fill(0);
  Changed();
}

void BulletinModel::ReadFile(const ObservationFileData& data) {
  Remember();
  // The file format fills a store of its own; the entries come into this one
  // only through the model's writes.
  ObservationStore s = store_;
  ApplyObservationFile(s, data);
  lists_.stations.clear();
  for (int i = 0; i < Bounded(s.TitenSu); ++i)
    lists_.stations.push_back({s.TitenMei[i], StationOfStore(s, i), StationRowAtLoad(s, i)});
  lists_.ships.clear();
  for (int k = 0; k < Bounded(s.SenpakuSu); ++k) lists_.ships.push_back({ShipOfStore(s, k), ShipRowAtLoad(s, k)});
  lists_.items.clear();
  for (int k = 0; k < Bounded(s.GyogyouSu); ++k) {
    lists_.items.push_back(ItemOfStore(s, k));
    lists_.items.back().row = FisheryRowAtLoad(s, k);
  }
  WriteAll();
  // A point list made before is no longer the entries': it ends at the
  // stations until it is made again.
  store_.KiatuTenSu = s.KiatuTenSu;
  Changed();
  MarkSaved();
}

bool BulletinModel::ReadText(const BulletinText& text) {
  if (!BulletinFits(store_, text)) return false;
  Remember();
  ObservationStore s = store_;
  const BulletinRows rows = ApplyBulletinText(s, text);
  for (const auto& [i, row] : rows.stations) {
    if (i < 0 || i >= static_cast<int>(lists_.stations.size())) continue;
    lists_.stations[i].report = StationOfStore(s, i);
    lists_.stations[i].row = row;
  }
  if (rows.ships_replaced) {
    lists_.ships.clear();
    for (std::size_t k = 0; k < rows.ships.size(); ++k)
      lists_.ships.push_back({ShipOfStore(s, static_cast<int>(k)), rows.ships[k]});
  }
  if (rows.items_replaced) {
    lists_.items.clear();
    for (std::size_t k = 0; k < rows.items.size(); ++k) {
      lists_.items.push_back(ItemOfStore(s, static_cast<int>(k)));
      lists_.items.back().row = rows.items[k];
    }
  }
  WriteAll();
  Changed();
  return true;
}

void BulletinModel::NormaliseNegatives() {
  // Temperature is left alone, since below zero is a real value there. Both the lists and the
  // store are put right, because the next full write copies the lists over the store.
  auto positive = [](int32_t& v) { v = std::max(v, 0); };
  for (StationLine& s : lists_.stations) {
    positive(s.report.direction);
    positive(s.report.force);
    positive(s.report.weather);
    positive(s.report.pressure);
  }
  for (ShipLine& s : lists_.ships) {
    positive(s.report.direction);
    positive(s.report.force);
    positive(s.report.weather);
    positive(s.report.pressure);
  }
  for (FisheryLine& item : lists_.items) positive(item.pressure);
  // The undo steps keep the entries as they were typed; undoing to one of
  // them gives the same file, as every save makes them positive again.
  soraz::NormaliseNegatives(store_);
}

// ---- Row texts ---------------------------------------------------------------

void BulletinModel::RebuildStationRows(int rebuilt) {
  for (std::size_t i = 0; i < lists_.stations.size(); ++i)
    lists_.stations[i].row =
        static_cast<int>(i) < rebuilt ? StationRowAtLoad(store_, static_cast<int>(i)) : lists_.stations[i].name;
  // Notify and not Changed: the entries are the same, so the field and the caches that key on
  // change_ stay good.
  Notify();
}

void BulletinModel::RebuildShipRows() {
  for (std::size_t k = 0; k < lists_.ships.size(); ++k)
    lists_.ships[k].row = ShipRowAtLoad(store_, static_cast<int>(k));
  Notify();
}

void BulletinModel::RebuildItemRows() {
  for (std::size_t k = 0; k < lists_.items.size(); ++k)
    lists_.items[k].row = FisheryRowAtLoad(store_, static_cast<int>(k));
  Notify();
}

// ---- Writers around the model ----------------------------------------------

bool BulletinModel::Restore(BulletinLists lists, bool saved) {
  if (lists.stations.size() > static_cast<std::size_t>(kCapacity) ||
      lists.stations.size() + lists.ships.size() + lists.items.size() > static_cast<std::size_t>(kLastPointIndex))
    return false;
  lists_ = std::move(lists);
  // Rows kept by an earlier version are laid out anew, so a restored list
  // lines up with what is typed next; a station not taken down shows its
  // name alone and a marker keeps its word.
  for (StationLine& l : lists_.stations)
    if (l.row != l.name) l.row = StationRow(l.name, l.report);
  for (ShipLine& l : lists_.ships) l.row = ShipRow(l.report);
  for (FisheryLine& l : lists_.items) {
    std::string_view shown = l.kind;
    for (std::string_view marker : {kFromCentre, kFromThere})
      if (l.row.ends_with(marker)) shown = marker;
    l.row = FisheryRow(shown, l.latitude, l.longitude, l.pressure);
  }
  undo_.clear();
  redo_.clear();
  WriteAll();
  state_ = next_state_++;
  // 0 is no state the entries ever have: never saved, unsaved for good.
  saved_state_ = saved ? state_ : 0;
  Changed();
  return true;
}

void BulletinModel::ReadIsobarFile(const IsobarFileData& data) {
  ApplyIsobarFile(store_, data);
  FieldMadeNow();
}

void BulletinModel::AdoptStore() {
  const ObservationStore& s = store_;
  lists_.stations.clear();
  for (int i = 0; i < Bounded(s.TitenSu); ++i)
    lists_.stations.push_back({s.TitenMei[i], StationOfStore(s, i), s.TitenMei[i]});
  lists_.ships.clear();
  for (int k = 0; k < Bounded(s.SenpakuSu); ++k) lists_.ships.push_back({ShipOfStore(s, k), ShipRowAtLoad(s, k)});
  lists_.items.clear();
  for (int k = 0; k < Bounded(s.GyogyouSu); ++k) {
    lists_.items.push_back(ItemOfStore(s, k));
    lists_.items.back().row = FisheryRowAtLoad(s, k);
  }
  // Not Changed, which would also invalidate the field: the constructor relies on a field already
  // in the store surviving this call. Elsewhere the higher change_ is enough to make FieldCurrent
  // false.
  ++change_;
  Notify();
}

bool BulletinModel::AdoptStation(int i, std::string row) {
  if (i < 0 || i >= kCapacity) return false;
  if (i >= static_cast<int>(lists_.stations.size())) {
    if (lists_.stations.size() >= static_cast<std::size_t>(kCapacity)) return false;
    i = static_cast<int>(lists_.stations.size());
    lists_.stations.push_back({store_.TitenMei[i], {}, {}});
  }
  lists_.stations[i].report = StationOfStore(store_, i);
  lists_.stations[i].row = std::move(row);
  ++change_;
  Notify();
  return true;
}

bool BulletinModel::AdoptShip(std::string row) {
  // The caller must have written the ship into the store already, at the index equal to the list's
  // length: with three ships in the list, entry 3 is read. SenpakuSu is not raised here.
  const int k = static_cast<int>(lists_.ships.size());
  if (k >= kCapacity) return false;
  lists_.ships.push_back({ShipOfStore(store_, k), std::move(row)});
  ++change_;
  Notify();
  return true;
}

bool BulletinModel::AdoptItem(std::string row) {
  const int k = static_cast<int>(lists_.items.size());
  if (k >= kCapacity) return false;
  lists_.items.push_back(ItemOfStore(store_, k));
  lists_.items.back().row = std::move(row);
  ++change_;
  Notify();
  return true;
}

// ---- Undo --------------------------------------------------------------------

void BulletinModel::Remember() {
  undo_.push_back({lists_, state_});
  if (undo_.size() > static_cast<std::size_t>(kUndoSteps)) undo_.erase(undo_.begin());
  redo_.clear();
  // State numbers are not reused. Save at state 2, undo to 1 and edit: the entries get 3, not 2,
  // and so count as unsaved.
  state_ = next_state_++;
}

bool BulletinModel::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back({std::move(lists_), state_});
  lists_ = std::move(undo_.back().lists);
  state_ = undo_.back().state;
  undo_.pop_back();
  // A step can differ in any list, even in the number of stations, so the stations, ships and
  // items are all written.
  WriteAll();
  Changed();
  return true;
}

bool BulletinModel::Redo() {
  if (redo_.empty()) return false;
  // Needs no limit check of its own: a step that Redo brings back was put aside by Undo, so the
  // two stacks together never hold more than kUndoSteps.
  undo_.push_back({std::move(lists_), state_});
  lists_ = std::move(redo_.back().lists);
  state_ = redo_.back().state;
  redo_.pop_back();
  WriteAll();
  Changed();
  return true;
}

// ---- Keeping the store in step -------------------------------------------------

void BulletinModel::Changed() {
  // Raised before the listeners run, so that one asking Change or FieldCurrent gets the answer for
  // the new entries.
  ++change_;
  store_.InvalidatePressureField();
  Notify();
}

void BulletinModel::ForgetField() {
  // change_ starts at 1 and only rises, so 0 matches no change until FieldMadeNow sets it again.
  field_change_ = 0;
  store_.InvalidatePressureField();
}

void BulletinModel::WriteStations() {
  const int n = static_cast<int>(lists_.stations.size());
  store_.TitenSu = static_cast<int16_t>(n);
  // Entries from n on are left as they are, unlike in the ship and item tables; the count ends the
  // list.
  for (int i = 0; i < n; ++i) {
    store_.TitenMei[i] = lists_.stations[i].name;
    PutStationReport(store_, i, lists_.stations[i].report);
  }
}

void BulletinModel::WriteShips() {
  const int n = static_cast<int>(lists_.ships.size());
  store_.SenpakuSu = static_cast<int16_t>(n);
  for (int k = 0; k < kCapacity; ++k) {
    // Emptied before it is filled: going from three ships to two leaves entry 2 blank, with
    // nothing of the old report behind.
    store_.SenpakuIti[k] = {};
    store_.SenpakuData[k] = {};
    if (k < n) PutShipReport(store_, k, lists_.ships[k].report);
  }
}

void BulletinModel::WriteItems() {
  const int n = static_cast<int>(lists_.items.size());
  store_.GyogyouSu = static_cast<int16_t>(n);
  for (int k = 0; k < kCapacity; ++k) {
    if (k < n) {
      const FisheryLine& item = lists_.items[k];
      store_.GyogyouSyurui[k] = item.kind;
      store_.GyogyouIti[k][field::kLatitude] = item.latitude;
      store_.GyogyouIti[k][field::kLongitude] = item.longitude;
      store_.GyogyouKiatu[k] = item.pressure;
    } else {
      store_.GyogyouSyurui[k].clear();
      store_.GyogyouIti[k] = {};
      store_.GyogyouKiatu[k] = 0;
    }
  }
}

void BulletinModel::WriteAll() {
  WriteStations();
  WriteShips();
  WriteItems();
}

// ---- Listeners -----------------------------------------------------------------

int BulletinModel::Listen(std::function<void()> listener) {
  // A number is handed out once and not reused, so a late Unlisten cannot remove another listener.
  listeners_.emplace_back(next_listener_, std::move(listener));
  return next_listener_++;
}

void BulletinModel::Unlisten(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void BulletinModel::Notify() {
  // A listener may listen or unlisten while it is told.
  const auto listeners = listeners_;
  // The copy fixes who is told in this round: a listener added meanwhile waits for the next one,
  // and one removed meanwhile is still called, so what it uses must live until the round ends.
  for (const auto& l : listeners) l.second();
}

ObservationStore StoreOfEntries(const BulletinModel& model) {
  ObservationStore typed;
  const BulletinLists& lists = model.lists();
  typed.TitenSu = static_cast<int16_t>(lists.stations.size());
  for (std::size_t i = 0; i < lists.stations.size(); ++i) {
    typed.TitenMei[i] = lists.stations[i].name;
    PutStationReport(typed, static_cast<int>(i), lists.stations[i].report);
  }
  typed.SenpakuSu = static_cast<int16_t>(lists.ships.size());
  for (std::size_t k = 0; k < lists.ships.size(); ++k) PutShipReport(typed, static_cast<int>(k), lists.ships[k].report);
  typed.GyogyouSu = static_cast<int16_t>(lists.items.size());
  for (std::size_t k = 0; k < lists.items.size(); ++k) {
    typed.GyogyouSyurui[k] = lists.items[k].kind;
    typed.GyogyouIti[k][field::kLatitude] = lists.items[k].latitude;
    typed.GyogyouIti[k][field::kLongitude] = lists.items[k].longitude;
    typed.GyogyouKiatu[k] = lists.items[k].pressure;
  }
  // Done on the copy, so the model keeps the -1 of a code that was not chosen.
  NormaliseNegatives(typed);
  typed.KiatuTenSu = typed.TitenSu;
  return typed;
}

ObservationStore StoreAsSaved(const BulletinModel& model) {
  const ObservationStore typed = StoreOfEntries(model);
  // Through the file's own bytes: whatever the file cannot hold (a name
  // too long, a kind the file spells otherwise) is judged as it will be
  // read back, not as it was typed.
  auto parsed = ParseObservationFile(WriteObservationFile(typed));
  if (auto* data = std::get_if<ObservationFileData>(&parsed)) {
    ObservationStore read;
    ApplyObservationFile(read, *data);
    return read;
  }
  // Reached when the written bytes do not parse; the caller then gets the entries as typed, with
  // negatives already made 0.
  return typed;
}

}  // namespace soraz
