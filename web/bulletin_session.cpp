#include "web/bulletin_session.h"

#include <algorithm>

#include "render/render_options.h"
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

Change Done(int index, int selected) {
  Change c;
  c.ok = true;
  c.index = index;
  c.selected = selected;
  return c;
}

}  // namespace

BulletinSession::BulletinSession() : model_(store_) {}

Change BulletinSession::Refused(EditResult r) const {
  Change c;
  if (r == EditResult::TablesFull) {
    c.message = TablesFullMessage(model_.store());
    c.title = std::string(kTablesFullTitle);
  }
  return c;
}

Change BulletinSession::PutStation(int selected, const StationTexts& t) {
  const int n = static_cast<int>(model_.stations().size());
  if (n == 0) return Change();
  const int i = std::clamp(selected, 0, n - 1);
  std::string row = StationRowFromTugi(model_.stations()[i].name, DirectionName(t.direction), t.force,
                                       WeatherName(t.weather), t.pressure, t.temperature);
  const EditResult r = model_.PutStation(
      i, TypedStationReport(t.direction, t.force, t.weather, t.pressure, t.temperature), std::move(row));
  if (r != EditResult::Done) return Refused(r);
  return Done(i, i + 1 < n ? i + 1 : i);
}

Change BulletinSession::PutShip(int selected, const ShipTexts& t) {
  const int n = static_cast<int>(model_.ships().size());
  const int r = std::max(selected, 0);
  // The last row is never changed in place: with it selected the report is
  // a new one.
  const int k = (n == 0 || r >= n - 1) ? n : r;
  std::string row =
      ShipRow(t.latitude, t.longitude, DirectionName(t.direction), t.force, WeatherName(t.weather), t.pressure);
  const EditResult e = model_.PutShip(
      k, TypedShipReport(t.latitude, t.longitude, t.direction, t.force, t.weather, t.pressure), std::move(row));
  if (e != EditResult::Done) return Refused(e);
  return Done(k, std::min(selected + 1, static_cast<int>(model_.ships().size()) - 1));
}

Change BulletinSession::PutFishery(int selected, const FisheryTexts& t) {
  const auto& items = model_.items();
  const int n = static_cast<int>(items.size());
  const int r = std::min(selected, n - 1);
  int k = r < 0 ? 0 : (r == n - 1 ? n : r);
  // An item other than a front right after a marker takes the marker's row.
  const bool drop_marker = k >= 2 && k - 1 < n && IsMarker(items[k - 1].kind) && !IsFront(t.kind);
  FisheryLine line;
  line.kind = t.kind;
  line.latitude = LeadingInteger(t.latitude);
  line.longitude = LeadingInteger(t.longitude);
  line.pressure = FisheryPressure(t.kind, t.pressure);
  line.row = FisheryRowFromTugi(t.latitude, t.longitude, t.pressure, t.kind);
  const EditResult e = model_.EnterItem(k, line);
  if (e != EditResult::Done) return Refused(e);
  const int now_selected = drop_marker ? k - 2 : r;
  if (drop_marker) --k;
  return Done(k, std::min(now_selected + 1, static_cast<int>(model_.items().size()) - 1));
}

Change BulletinSession::AddMarker(int selected, std::string_view marker) {
  const int n = static_cast<int>(model_.items().size());
  const int r = std::min(selected, n - 1);
  if (r < 0) return Change();
  const int k = r == n - 1 ? n : r;
  if (k == 0) return Change();
  // The marker's row: the place of the item before it and the word.
  ObservationStore placed = model_.store();
  placed.GyogyouIti[k] = placed.GyogyouIti[k - 1];
  placed.GyogyouSyurui[k] = std::string(marker);
  const EditResult e = model_.AddMarker(k, marker, MarkerRow(placed, k));
  if (e != EditResult::Done) return Refused(e);
  return Done(k, std::min(r + 1, static_cast<int>(model_.items().size()) - 1));
}

Change BulletinSession::DeleteShip(int selected) {
  const EditResult e = model_.DeleteShip(selected);
  if (e != EditResult::Done) return Refused(e);
  return Done(selected, selected - 1);
}

Change BulletinSession::DeleteFishery(int selected) {
  const EditResult e = model_.DeleteItem(selected);
  if (e != EditResult::Done) return Refused(e);
  return Done(selected, selected - 1);
}

Change BulletinSession::Clear() {
  model_.Clear();
  return Done(-1, -1);
}

ReadResult BulletinSession::Read(std::string_view bytes, const std::string& name) {
  ReadResult result;
  if (bytes.size() > kMaxPageBytes) {
    result.kind = EndsWithNoCase(name, ".TXT") ? "txt" : EndsWithNoCase(name, ".CNT") ? "cnt" : "dat";
    result.message = Quoted(name) + "を読みこめませんでした。\n" + std::string(kTooLarge);
    return result;
  }
  if (EndsWithNoCase(name, ".TXT")) {
    result.kind = "txt";
    BulletinText text = ParseBulletinText(bytes);
    result.review = text.review;
    if (text.Empty()) {
      result.message = Quoted(name) + "には、気象通報の文として読めるところがありませんでした。\n何も変えていません。";
      return result;
    }
    if (!model_.ReadText(text)) {
      result.message = "船舶の報告と漁業気象が多すぎて入力できません。\n何も変えていません。";
      return result;
    }
    result.ok = true;
    return result;
  }
  if (EndsWithNoCase(name, ".CNT")) {
    result.kind = "cnt";
    auto parsed = ParseIsobarFile(bytes, model_.store().TitenSu);
    if (auto* e = std::get_if<FileError>(&parsed)) {
      result.message = Quoted(name) + "を読みこめませんでした。\n" + e->message;
      return result;
    }
    // The field is not the entries': no undo step, and it lasts until the
    // entries change.
    ApplyIsobarFile(model_.engine(), std::get<IsobarFileData>(parsed));
    model_.FieldMadeNow();
    result.ok = true;
    return result;
  }
  result.kind = "dat";
  auto parsed = ParseObservationFile(bytes);
  if (auto* e = std::get_if<FileError>(&parsed)) {
    result.message = Quoted(name) + "を読みこめませんでした。\n" + e->message;
    return result;
  }
  model_.ReadFile(std::get<ObservationFileData>(parsed));
  model_.engine().InvalidatePressureField();
  result.ok = true;
  return result;
}

std::string BulletinSession::SaveDat() {
  model_.NormaliseNegatives();
  model_.MarkSaved();
  return WriteObservationFile(model_.store());
}

}  // namespace soraz
