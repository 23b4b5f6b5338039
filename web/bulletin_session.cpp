#include "web/bulletin_session.h"

#include <algorithm>

#include "engine/map_commands.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_entry.h"
#include "store/observation_file.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

std::string Quoted(const std::string& name) { return "「" + name + "」"; }

}  // namespace

BulletinSession::BulletinSession() {
  // The station list as the window loads it: the names, no report yet.
  const int stations = std::clamp<int>(now_.store.TitenSu, 0, kCapacity);
  for (int i = 0; i < stations; ++i) now_.stations.push_back(now_.store.TitenMei[i]);
}

void BulletinSession::Record() {
  undo_.push_back(now_);
  if (undo_.size() > kUndoSteps) undo_.pop_front();
  redo_.clear();
}

void BulletinSession::Changed() {
  now_.id = ++last_id_;
  now_.field_from_file = false;
}

bool BulletinSession::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(now_));
  now_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool BulletinSession::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(now_));
  now_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

bool BulletinSession::HasRoom(int ships, int items, Change& refused) const {
  if (PointListHasRoom(now_.store, ships, items)) return true;
  refused.message = TablesFullMessage(now_.store);
  refused.title = std::string(kTablesFullTitle);
  return false;
}

Change BulletinSession::PutStation(int selected, const StationTexts& t) {
  Change c;
  const int n = static_cast<int>(now_.stations.size());
  if (n == 0) return c;
  const int i = std::clamp(selected, 0, n - 1);
  Record();
  ObservationStore& s = now_.store;
  PutStationReport(s, i, TypedStationReport(t.direction, t.force, t.weather, t.pressure, t.temperature));
  now_.stations[i] = StationRowFromTugi(s.TitenMei[i], DirectionName(t.direction), t.force, WeatherName(t.weather),
                                        t.pressure, t.temperature);
  Changed();
  c.ok = true;
  c.index = i;
  c.selected = i + 1 < n ? i + 1 : i;
  return c;
}

Change BulletinSession::PutShip(int selected, const ShipTexts& t) {
  Change c;
  const int n = static_cast<int>(now_.ships.size());
  const int r = std::max(selected, 0);
  // The last row is never changed in place: with it selected the report is
  // a new one.
  const int k = (n == 0 || r >= n - 1) ? n : r;
  if (k == n && !HasRoom(n + 1, FisheryEntriesInUse(now_.store), c)) return c;
  Record();
  ObservationStore& s = now_.store;
  PutShipReport(s, k, TypedShipReport(t.latitude, t.longitude, t.direction, t.force, t.weather, t.pressure));
  const std::string row =
      ShipRow(t.latitude, t.longitude, DirectionName(t.direction), t.force, WeatherName(t.weather), t.pressure);
  if (k >= n)
    now_.ships.push_back(row);
  else
    now_.ships[k] = row;
  s.SenpakuSu = static_cast<int16_t>(now_.ships.size());
  Changed();
  c.ok = true;
  c.index = k;
  c.selected = std::min(selected + 1, static_cast<int>(now_.ships.size()) - 1);
  return c;
}

Change BulletinSession::PutFishery(int selected, const FisheryTexts& t) {
  Change c;
  ObservationStore& s = now_.store;
  const int n = static_cast<int>(now_.items.size());
  const int r = std::min(selected, n - 1);
  int k = r < 0 ? 0 : (r == n - 1 ? n : r);
  const bool after_marker = k >= 2 && IsMarker(s.GyogyouSyurui[k - 1]);
  const bool drop_marker = after_marker && !IsFront(t.kind);
  // Dropping a marker frees the row the new item then takes.
  if (k >= n && !drop_marker && !HasRoom(s.SenpakuSu, n + 1, c)) return c;
  Record();
  int now_selected = r;
  if (after_marker && !drop_marker) {
    // The marker becomes the first point of the front; its row keeps the
    // marker word until the list is rebuilt.
    s.GyogyouSyurui[k - 1] = t.kind;
  } else if (drop_marker) {
    k = k - 1;
    RemoveFisheryEntry(s, k, n);
    now_.items.erase(now_.items.begin() + k);
    now_selected = k - 1;
  }
  s.GyogyouIti[k][field::kLatitude] = LeadingInteger(t.latitude);
  s.GyogyouIti[k][field::kLongitude] = LeadingInteger(t.longitude);
  s.GyogyouKiatu[k] = FisheryPressure(t.kind, t.pressure);
  s.GyogyouSyurui[k] = t.kind;
  const std::string row = FisheryRowFromTugi(t.latitude, t.longitude, t.pressure, t.kind);
  if (k >= static_cast<int>(now_.items.size()))
    now_.items.push_back(row);
  else
    now_.items[k] = row;
  s.GyogyouSu = static_cast<int16_t>(now_.items.size());
  Changed();
  c.ok = true;
  c.index = k;
  c.selected = std::min(now_selected + 1, static_cast<int>(now_.items.size()) - 1);
  return c;
}

Change BulletinSession::AddMarker(int selected, std::string_view marker) {
  Change c;
  ObservationStore& s = now_.store;
  const int n = static_cast<int>(now_.items.size());
  const int r = std::min(selected, n - 1);
  if (r < 0) return c;
  const int k = r == n - 1 ? n : r;
  if (k == 0) return c;
  const std::string& before = s.GyogyouSyurui[k - 1];
  const bool fits = marker == kFromCentre ? before == kLow : (before == kLow || IsFront(before));
  if (!fits) return c;
  if (k == n && !HasRoom(s.SenpakuSu, n + 1, c)) return c;
  Record();
  s.GyogyouIti[k] = s.GyogyouIti[k - 1];
  s.GyogyouKiatu[k] = 0;
  s.GyogyouSyurui[k] = std::string(marker);
  const std::string row = MarkerRow(s, k);
  if (k >= n)
    now_.items.push_back(row);
  else
    now_.items[k] = row;
  // GyogyouSu stays, as on the desktop: the next item or deletion counts
  // the row (saving and drawing count the list).
  Changed();
  c.ok = true;
  c.index = k;
  c.selected = std::min(r + 1, static_cast<int>(now_.items.size()) - 1);
  return c;
}

Change BulletinSession::DeleteShip(int selected) {
  Change c;
  const int n = static_cast<int>(now_.ships.size());
  if (selected < 0 || selected >= n) return c;
  Record();
  RemoveShipEntry(now_.store, selected, n);
  now_.ships.erase(now_.ships.begin() + selected);
  now_.store.SenpakuSu = static_cast<int16_t>(now_.ships.size());
  Changed();
  c.ok = true;
  c.index = selected;
  c.selected = selected - 1;
  return c;
}

Change BulletinSession::DeleteFishery(int selected) {
  Change c;
  const int n = static_cast<int>(now_.items.size());
  if (selected < 0 || selected >= n) return c;
  Record();
  RemoveFisheryEntry(now_.store, selected, n);
  now_.items.erase(now_.items.begin() + selected);
  now_.store.GyogyouSu = static_cast<int16_t>(now_.items.size());
  Changed();
  c.ok = true;
  c.index = selected;
  c.selected = selected - 1;
  return c;
}

Change BulletinSession::Clear() {
  Record();
  ObservationStore& s = now_.store;
  s.ClearAllObservations();
  const int n = std::min<int>(s.TitenSu, static_cast<int>(now_.stations.size()));
  for (int i = 0; i < n; ++i) now_.stations[i] = s.TitenMei[i];
  // The ship and fishery lists go with their values.
  for (int i = std::min<int>(static_cast<int>(now_.ships.size()), kCapacity) - 1; i >= 0; --i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) s.SenpakuData[i][f] = 0;
  for (int i = std::min<int>(static_cast<int>(now_.items.size()), kCapacity) - 1; i >= 0; --i) s.GyogyouKiatu[i] = 0;
  now_.ships.clear();
  now_.items.clear();
  s.SenpakuSu = 0;
  s.GyogyouSu = 0;
  Changed();
  Change c;
  c.ok = true;
  return c;
}

ReadResult BulletinSession::Read(std::string_view bytes, const std::string& name) {
  ReadResult result;
  auto ends = [&](std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
      char a = name[name.size() - suffix.size() + i];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
      if (a != suffix[i]) return false;
    }
    return true;
  };
  if (ends(".TXT")) {
    result.kind = "txt";
    BulletinText text = ParseBulletinText(bytes);
    result.review = text.review;
    if (text.Empty()) {
      result.message = Quoted(name) + "には、気象通報の文として読めるところがありませんでした。\n何も変えていません。";
      return result;
    }
    if (!BulletinFits(now_.store, text)) {
      result.message = "船舶の報告と漁業気象が多すぎて入力できません。\n何も変えていません。";
      return result;
    }
    Record();
    ObservationStore& s = now_.store;
    if (!text.ships.empty()) {
      for (int i = std::min<int>(static_cast<int>(now_.ships.size()), kCapacity) - 1; i >= 0; --i)
        for (int f = field::kDirection; f <= field::kPressure; ++f) s.SenpakuData[i][f] = 0;
      now_.ships.clear();
    }
    if (!text.items.empty()) {
      for (int i = std::min<int>(static_cast<int>(now_.items.size()), kCapacity) - 1; i >= 0; --i)
        s.GyogyouKiatu[i] = 0;
      now_.items.clear();
    }
    const BulletinRows rows = ApplyBulletinText(s, text);
    for (const auto& [i, row] : rows.stations)
      if (i >= 0 && i < static_cast<int>(now_.stations.size())) now_.stations[i] = row;
    for (const std::string& row : rows.ships) now_.ships.push_back(row);
    for (const std::string& row : rows.items) now_.items.push_back(row);
    Changed();
    result.ok = true;
    return result;
  }
  if (ends(".CNT")) {
    result.kind = "cnt";
    auto parsed = ParseIsobarFile(bytes, now_.store.TitenSu);
    if (auto* e = std::get_if<FileError>(&parsed)) {
      result.message = Quoted(name) + "を読みこめませんでした。\n" + e->message;
      return result;
    }
    Record();
    ApplyIsobarFile(now_.store, std::get<IsobarFileData>(parsed));
    Changed();
    now_.field_from_file = true;
    result.ok = true;
    return result;
  }
  result.kind = "dat";
  auto parsed = ParseObservationFile(bytes);
  if (auto* e = std::get_if<FileError>(&parsed)) {
    result.message = Quoted(name) + "を読みこめませんでした。\n" + e->message;
    return result;
  }
  Record();
  ObservationStore& s = now_.store;
  // Only a file read completely replaces the reports and the rows.
  for (int i = std::min<int>(static_cast<int>(now_.ships.size()), kCapacity) - 1; i >= 0; --i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) s.SenpakuData[i][f] = 0;
  for (int i = std::min<int>(static_cast<int>(now_.items.size()), kCapacity) - 1; i >= 0; --i) s.GyogyouKiatu[i] = 0;
  now_.ships.clear();
  now_.items.clear();
  ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
  for (int i = 0; i < s.TitenSu; ++i) {
    const std::string row = StationRowAfterRead(s, i);
    if (i < static_cast<int>(now_.stations.size()))
      now_.stations[i] = row;
    else if (now_.stations.size() < kCapacity)
      now_.stations.push_back(row);
  }
  for (int i = 0; i < s.SenpakuSu; ++i) now_.ships.push_back(ShipRowAfterRead(s, i));
  for (int i = 0; i < s.GyogyouSu; ++i) now_.items.push_back(FisheryRowAfterRead(s, i));
  s.InvalidatePressureField();
  Changed();
  saved_id_ = now_.id;
  result.ok = true;
  return result;
}

ObservationStore BulletinSession::Counted() const {
  ObservationStore s = now_.store;
  // The rows of the entry lists are the reports; the counts follow them.
  s.TitenSu = static_cast<int16_t>(now_.stations.size());
  s.SenpakuSu = static_cast<int16_t>(now_.ships.size());
  s.GyogyouSu = static_cast<int16_t>(now_.items.size());
  return s;
}

std::string BulletinSession::SaveDat() {
  ObservationStore& s = now_.store;
  s.TitenSu = static_cast<int16_t>(now_.stations.size());
  s.SenpakuSu = static_cast<int16_t>(now_.ships.size());
  s.GyogyouSu = static_cast<int16_t>(now_.items.size());
  NormaliseNegatives(s);
  saved_id_ = now_.id;
  return WriteObservationFile(s);
}

std::string BulletinSession::SaveCnt() const { return WriteIsobarFile(now_.store); }

}  // namespace soraz
