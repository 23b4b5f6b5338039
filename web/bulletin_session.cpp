/*
 * Carries out the edits, file reads and saves of one bulletin being entered, and turns the session
 * into text and back. The Put, Add and Delete methods work out the row meant by the selection, let
 * the model make the change, and answer with a Change that holds the row and the next selection,
 * or a refusal. Read and SaveDat pass file bytes in and out. Snapshot writes entries, shown rows
 * and a current pressure field as lines, and Restore checks such lines before it builds a new
 * session from them.
 */
#include "web/bulletin_session.h"

#include <algorithm>
#include <climits>
#include <optional>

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

// `index` is the row the edit touched, `selected` the row to select next; -1 stands for no row.
Change Done(int index, int selected) {
  Change c;
  c.ok = true;
  c.index = index;
  c.selected = selected;
  return c;
}

}  // namespace

BulletinSession::BulletinSession() : model_(store_) {}

// Only full tables bring a message; after other refusals the message and title stay as a new
// Change has them.
Change BulletinSession::Refused(EditResult r) const {
  Change c;
  if (r == EditResult::TablesFull) {
    c.message = TablesFullMessage(model_.store());
    c.title = std::string(kTablesFullTitle);
  }
  return c;
}

// Stations are changed in place, never added. The selection is forced into the list and then moves
// down one, stopping at the end: with 3 stations, a selection of 7 writes row 2 and stays on 2.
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

// With 5 ships, selection 2 rewrites row 2 and moves to 3; selection 4, the last, adds row 5 and
// selects it. With no selection (-1) and two or more ships, row 0 is written and then selected.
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

// The row is chosen as for ships, except that no selection gives row 0. With 5 items and a marker
// in the last, selected row, k starts at 5; a kind that is not a front takes the marker's place,
// so the answer names row 4, not 5, and selects it.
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
  // The marker test above has to come before this call, because the call changes the list that the
  // test looks at.
  const EditResult e = model_.EnterItem(k, line);
  if (e != EditResult::Done) return Refused(e);
  const int now_selected = drop_marker ? k - 2 : r;
  if (drop_marker) --k;
  return Done(k, std::min(now_selected + 1, static_cast<int>(model_.items().size()) - 1));
}

// A marker goes in at the selected row, or behind the list when the last row is selected, but
// never at row 0. With 3 items and row 0 selected nothing happens; with a single item selected,
// the marker becomes row 1.
Change BulletinSession::AddMarker(int selected, std::string_view marker) {
  const int n = static_cast<int>(model_.items().size());
  const int r = std::min(selected, n - 1);
  if (r < 0) return Change();
  const int k = r == n - 1 ? n : r;
  if (k == 0) return Change();
  const EditResult e = model_.AddMarker(k, marker);
  if (e != EditResult::Done) return Refused(e);
  return Done(k, std::min(r + 1, static_cast<int>(model_.items().size()) - 1));
}

// The selection moves up one row, so deleting row 0 leaves nothing selected (-1).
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

// The ending of the name, in either case, picks the reader: .TXT is a bulletin text, .CNT an
// isobar file, and any other name is taken as an observation file. `kind` is set on failures too,
// while `ok` is set only once the model has taken the data.
ReadResult BulletinSession::Read(std::string_view bytes, const std::string& name) {
  ReadResult result;
  // The size is tested before parsing, so an oversized file is not parsed at all.
  if (bytes.size() > kMaxPageBytes) {
    result.kind = EndsWithNoCase(name, ".TXT") ? "txt" : EndsWithNoCase(name, ".CNT") ? "cnt" : "dat";
    result.message = Quoted(name) + "を読みこめませんでした。\r\n" + std::string(kTooLarge);
    return result;
  }
  if (EndsWithNoCase(name, ".TXT")) {
    result.kind = "txt";
    // The counts and the review text are filled in before the checks below, so the caller has them
    // even when the text is then refused.
    BulletinText text = ParseBulletinText(bytes);
    result.review = text.review;
    result.sentences = text.sentences_used;
    result.stations = static_cast<int>(text.stations.size());
    result.ships = static_cast<int>(text.ships.size());
    result.items = static_cast<int>(text.items.size());
    result.review_text = ReviewText(text);
    if (text.Empty()) {
      result.message =
          Quoted(name) + "には、気象通報の文として読めるところがありませんでした。\r\n何も変えていません。";
      return result;
    }
    if (!model_.ReadText(text)) {
      result.message = "船舶の報告と漁業気象が多すぎて入力できません。\r\n何も変えていません。";
      return result;
    }
    result.ok = true;
    return result;
  }
  if (EndsWithNoCase(name, ".CNT")) {
    result.kind = "cnt";
    // The parser is given the number of stations now entered, so an isobar file is read against
    // the present entries.
    auto parsed = ParseIsobarFile(bytes, model_.store().TitenSu);
    if (auto* e = std::get_if<FileError>(&parsed)) {
      result.message = Quoted(name) + "を読みこめませんでした。\r\n" + e->message;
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
    result.message = Quoted(name) + "を読みこめませんでした。\r\n" + e->message;
    return result;
  }
  // The entries now come from a file, so the unsaved mark left by a restored snapshot no longer
  // applies, and a pressure field made from the earlier entries must not be used.
  model_.ReadFile(std::get<ObservationFileData>(parsed));
  restored_unsaved_ = false;
  model_.engine().InvalidatePressureField();
  result.ok = true;
  return result;
}

// The negatives are normalised before the store is written out, so the returned bytes hold the
// normalised values.
std::string BulletinSession::SaveDat() {
  model_.NormaliseNegatives();
  model_.MarkSaved();
  restored_unsaved_ = false;
  return WriteObservationFile(model_.store());
}

namespace {

// Restore compares this line whole, so changing it makes it refuse the snapshots written before.
constexpr std::string_view kSnapshotHeader = "soraz-session 1";

// Names and rows may hold blanks or line breaks, which would upset the splitting into lines and
// fields; as hex they cannot. "A" becomes "x41", an empty text "x".
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "x";  // never an empty field
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The x plus pairs of digits always makes an odd length, so an even one is refused; this also
// keeps i + 1 inside the field. Only the lower-case digits that Hex writes are accepted.
std::optional<std::string> Unhex(std::string_view field) {
  if (field.empty() || field[0] != 'x' || field.size() % 2 == 0) return std::nullopt;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  std::string out;
  for (std::size_t i = 1; i < field.size(); i += 2) {
    const int hi = digit(field[i]), lo = digit(field[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// Eleven characters are enough for "-2147483648", and that few digits cannot overflow the 64-bit
// sum, so the range can be tested at the end. An empty field or a lone minus is refused.
std::optional<int32_t> Integer(std::string_view field) {
  if (field.empty() || field.size() > 11) return std::nullopt;
  int64_t v = 0;
  std::size_t i = field[0] == '-' ? 1 : 0;
  if (i == field.size()) return std::nullopt;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    v = v * 10 + (field[i] - '0');
  }
  if (field[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// A text the entries can hold: one Shift-JIS can write; a name or a kind
// also one field of a file's line.
bool Writable(const std::string& text, bool field) {
  if (!ToShiftJis(text)) return false;
  return !field || text.find_first_of(",\r\n") == std::string::npos;
}

// The kinds an item's row can have: the two markers or one of the fishery kinds.
bool KnownKind(std::string_view kind) {
  if (kind == kFromCentre || kind == kFromThere) return true;
  for (std::string_view k : kFisheryKinds)
    if (k == kind) return true;
  return false;
}

// Two blanks in a row, or one at the end, give an empty field, so the field counts in Restore
// notice stray blanks. An empty line gives one empty field, so f[0] always exists.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t blank = line.find(' ', start);
    const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
    out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// A header, the saved state, one line for each entry and a closing "end". The letter and the order
// of the fields must match what Restore reads. Each line ends with a line feed, without which
// Restore takes the text as cut short.
std::string BulletinSession::Snapshot() const {
  std::string out = std::string(kSnapshotHeader) + "\n";
  out += Unsaved() ? "unsaved\n" : "saved\n";
  auto number = [](int32_t v) { return std::to_string(v) + " "; };
  for (const StationLine& l : model_.stations()) {
    const StationReport& r = l.report;
    out += "S " + number(r.direction) + number(r.force) + number(r.weather) + number(r.pressure) +
           number(r.temperature) + Hex(l.name) + " " + Hex(l.row) + "\n";
  }
  for (const ShipLine& l : model_.ships()) {
    const ShipReport& r = l.report;
    out += "P " + number(r.latitude) + number(r.longitude) + number(r.direction) + number(r.force) + number(r.weather) +
           number(r.pressure) + Hex(l.row) + "\n";
  }
  for (const FisheryLine& l : model_.items())
    out += "F " + number(l.latitude) + number(l.longitude) + number(l.pressure) + Hex(l.kind) + " " + Hex(l.row) + "\n";
  // The field is written only while it still belongs to the entries; otherwise the restored
  // session starts without one.
  if (model_.FieldCurrent()) out += "C " + Hex(WriteIsobarFile(model_.store())) + "\n";
  return out + "end\n";
}

std::unique_ptr<BulletinSession> BulletinSession::Restore(std::string_view text, std::string& why) {
  // Set before the first check, so that each early return carries this message; it is cleared only
  // on success.
  why = "保存しておいた入力の内容が壊れています。";
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return nullptr;  // cut short
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The shortest snapshot has three lines: header, state and "end", with no entries.
  if (lines.size() < 3 || lines.front() != kSnapshotHeader || lines.back() != "end") return nullptr;
  if (lines[1] != "saved" && lines[1] != "unsaved") return nullptr;

  ObservationFileData entries;
  std::vector<std::string> station_rows, ship_rows, item_rows;
  std::optional<std::string> field;
  for (std::size_t n = 2; n + 1 < lines.size(); ++n) {
    const std::vector<std::string_view> f = Fields(lines[n]);
    // The conditions below test the field count before calling this, so f[k] stays in range.
    auto ints = [&](std::size_t from, std::size_t count, std::vector<int32_t>& into) {
      for (std::size_t k = from; k < from + count; ++k) {
        auto v = Integer(f[k]);
        if (!v) return false;
        into.push_back(*v);
      }
      return true;
    };
    std::vector<int32_t> v;
    if (f[0] == "S" && f.size() == 8 && ints(1, 5, v)) {
      auto name = Unhex(f[6]), row = Unhex(f[7]);
      // The name must fit one field of a file's line, while the row is only shown text and may
      // hold commas.
      if (!name || !row || !Writable(*name, true) || !Writable(*row, false) ||
          entries.stations.size() >= static_cast<std::size_t>(kCapacity))
        return nullptr;
      entries.stations.push_back({*name, v[0], v[1], v[2], v[3], v[4]});
      station_rows.push_back(*row);
    } else if (f[0] == "P" && f.size() == 8 && ints(1, 6, v)) {
      auto row = Unhex(f[7]);
      if (!row || !Writable(*row, false)) return nullptr;
      entries.ships.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
      ship_rows.push_back(*row);
    } else if (f[0] == "F" && f.size() == 6 && ints(1, 3, v)) {
      auto kind = Unhex(f[4]), row = Unhex(f[5]);
      if (!kind || !row || !KnownKind(*kind) || !Writable(*row, false)) return nullptr;
      entries.items.push_back({*kind, v[0], v[1], v[2]});
      item_rows.push_back(*row);
    } else if (f[0] == "C" && f.size() == 2 && !field) {
      field = Unhex(f[1]);
      if (!field) return nullptr;
    } else {
      return nullptr;
    }
  }
  const int stations = static_cast<int>(entries.stations.size());
  const int ships = static_cast<int>(entries.ships.size()), items = static_cast<int>(entries.items.size());
  // Stations, ships and items share one limit, tested before anything is written into the store's
  // arrays.
  if (stations + ships + items > kLastPointIndex) return nullptr;

  auto session = std::make_unique<BulletinSession>();
  ObservationStore& s = session->model_.engine();
  // The stations into the arrays, the lists made from them, then every row
  // as it was shown; ships and items one by one behind them.
  s.TitenSu = static_cast<int16_t>(stations);
  // The ship and item counts stay 0 while the lists are made from the stations, and get their
  // totals after the loops.
  s.SenpakuSu = 0;
  s.GyogyouSu = 0;
  for (int i = 0; i < stations; ++i) {
    const StationReading& r = entries.stations[i];
    s.TitenMei[i] = r.name;
    PutStationReport(s, i, {r.direction, r.force, r.weather, r.pressure, r.temperature});
  }
  session->model_.AdoptStore();
  for (int i = 0; i < stations; ++i) session->model_.AdoptStation(i, station_rows[i]);
  for (int k = 0; k < ships; ++k) {
    PutShipReport(s, k, entries.ships[k]);
    session->model_.AdoptShip(ship_rows[k]);
  }
  for (int k = 0; k < items; ++k) {
    const FisheryReading& r = entries.items[k];
    s.GyogyouSyurui[k] = r.kind;
    s.GyogyouIti[k][field::kLatitude] = r.latitude;
    s.GyogyouIti[k][field::kLongitude] = r.longitude;
    s.GyogyouKiatu[k] = r.pressure;
    session->model_.AdoptItem(item_rows[k]);
  }
  s.SenpakuSu = static_cast<int16_t>(ships);
  s.GyogyouSu = static_cast<int16_t>(items);
  if (field) {
    // The field comes last: its parser needs the restored station count, and a change to the
    // entries would end its validity.
    auto parsed = ParseIsobarFile(*field, s.TitenSu);
    if (!std::holds_alternative<IsobarFileData>(parsed)) return nullptr;
    ApplyIsobarFile(s, std::get<IsobarFileData>(parsed));
    session->model_.FieldMadeNow();
  }
  // The model takes the restored entries as its saved state, so the flag has to remember that they
  // were unsaved when the snapshot was made.
  session->model_.MarkSaved();
  session->restored_unsaved_ = lines[1] == "unsaved";
  why.clear();
  return session;
}

}  // namespace soraz
