// The step that puts what was read into the store, as the entry windows'
// buttons would have put it there, and the rows the windows then show. The
// bulletin model calls it for its text command, so that the entries change
// in one step with the model's knowledge.
#include <algorithm>
#include <string>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_entry.h"

namespace soraz {

namespace {

void ApplyStations(ObservationStore& store, const BulletinText& text, BulletinRows& rows) {
  for (const BulletinStation& s : text.stations) {
    if (s.index >= store.TitenSu) continue;
    PutStationReport(store, s.index, {s.direction, s.force, s.weather, s.pressure, s.temperature});
    std::string row = s.no_report ? store.TitenMei[s.index] : StationRowAtLoad(store, s.index);
    // A later sentence of a station wins, in its row.
    auto same =
        std::find_if(rows.stations.begin(), rows.stations.end(), [&s](const auto& r) { return r.first == s.index; });
    if (same != rows.stations.end())
      same->second = std::move(row);
    else
      rows.stations.emplace_back(s.index, std::move(row));
  }
}

void ApplyShips(ObservationStore& store, const BulletinText& text, BulletinRows& rows) {
  for (int i = 0; i < std::min<int>(store.SenpakuSu, kCapacity); ++i) store.SenpakuData[i] = {};
  rows.ships_replaced = true;
  for (std::size_t k = 0; k < text.ships.size() && k < kCapacity; ++k) {
    const BulletinShip& s = text.ships[k];
    store.SenpakuData[k] = {};
    PutShipReport(store, static_cast<int>(k), {s.latitude, s.longitude, s.direction, s.force, s.weather, s.pressure});
    rows.ships.push_back(ShipRowAtLoad(store, static_cast<int>(k)));
  }
  store.SenpakuSu = static_cast<int16_t>(rows.ships.size());
}

void ApplyItems(ObservationStore& store, const BulletinText& text, BulletinRows& rows) {
  for (int i = 0; i < std::min<int>(FisheryEntriesInUse(store), kCapacity); ++i) {
    store.GyogyouKiatu[i] = 0;
    store.GyogyouSyurui[i].clear();
  }
  rows.items_replaced = true;
  for (std::size_t k = 0; k < text.items.size() && k < kCapacity; ++k) {
    const BulletinItem& item = text.items[k];
    store.GyogyouIti[k] = {item.longitude, item.latitude};
    store.GyogyouKiatu[k] = IsFront(item.kind) ? 0 : item.pressure;
    if (item.marker.empty()) {
      store.GyogyouSyurui[k] = item.kind;
      rows.items.push_back(FisheryRowAtLoad(store, static_cast<int>(k)));
    } else {
      // The marker row is made first and keeps its word; the front point
      // entered after it gives the store the front's kind.
      store.GyogyouSyurui[k] = item.marker;
      rows.items.push_back(FisheryRowAtLoad(store, static_cast<int>(k)));
      store.GyogyouSyurui[k] = item.kind;
    }
  }
  store.GyogyouSu = static_cast<int16_t>(rows.items.size());
}

}  // namespace

bool BulletinFits(const ObservationStore& store, const BulletinText& text) {
  const int ships = text.ships.empty() ? store.SenpakuSu : static_cast<int>(text.ships.size());
  const int items = text.items.empty() ? FisheryEntriesInUse(store) : static_cast<int>(text.items.size());
  return PointListHasRoom(store, ships, items);
}

BulletinRows ApplyBulletinText(ObservationStore& store, const BulletinText& text) {
  BulletinRows rows;
  ApplyStations(store, text, rows);
  if (!text.ships.empty()) ApplyShips(store, text, rows);
  if (!text.items.empty()) ApplyItems(store, text, rows);
  store.InvalidatePressureField();
  return rows;
}

}  // namespace soraz
