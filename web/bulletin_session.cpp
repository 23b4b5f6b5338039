/*
 * Holds one bulletin while it is entered, and turns it into bytes and back: data, text and isobar
 * files, and a snapshot from which the session can be rebuilt. Changes to single entries go
 * straight to the desk. A file passes through Read, which may keep it in pending_ and return a
 * question instead; Answer then drops it or finishes the job through ReadNow. Snapshot and Restore
 * share one line format, so a change to either has to be matched in the other.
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

BulletinSession::BulletinSession() : model_(store_), desk_(model_) {}

Change BulletinSession::PutStation(int selected, const StationTexts& t) { return desk_.EnterStation(selected, t); }
Change BulletinSession::PutShip(int selected, const ShipTexts& t) { return desk_.EnterShip(selected, t); }
Change BulletinSession::PutFishery(int selected, const FisheryTexts& t) { return desk_.EnterItem(selected, t); }
Change BulletinSession::AddMarker(int selected, std::string_view marker) { return desk_.AddMarker(selected, marker); }
Change BulletinSession::AddMarkerAgain(int selected) { return desk_.AddMarkerAgain(selected); }
Change BulletinSession::DeleteShip(int selected) { return desk_.DeleteShip(selected); }
Change BulletinSession::DeleteFishery(int selected) { return desk_.DeleteItem(selected); }

Change BulletinSession::Clear() { return desk_.NewBulletin(); }

namespace {

// A name ending in neither .TXT nor .CNT counts as dat, one without an extension included. ReadNow
// divides names the same way.
std::string KindOf(const std::string& name) {
  return EndsWithNoCase(name, ".TXT") ? "txt" : EndsWithNoCase(name, ".CNT") ? "cnt" : "dat";
}

}  // namespace

ReadResult BulletinSession::Read(std::string_view bytes, const std::string& name) {
  // A new file displaces one still waiting for its answer, so a later Answer cannot bring the old
  // one in.
  pending_.reset();
  const std::string kind = KindOf(name);
  // An isobar file brings a field, not entries: nothing of them is lost.
  if (kind != "cnt" && bytes.size() <= kMaxPageBytes) {
    if (auto question = desk_.QuestionBeforeReplacing()) {
      ReadResult asked;
      asked.kind = kind;
      asked.question = std::move(question);
      // The bytes are copied because the view belongs to the caller and may be gone by the time
      // Answer is called.
      pending_ = PendingRead{std::string(bytes), name};
      return asked;
    }
  }
  return ReadNow(bytes, name);
}

ReadResult BulletinSession::Answer(QuestionAnswer answer) {
  // With no file waiting, as on a second answer to the same question, the result is empty and the
  // entries stay as they are.
  if (!pending_) return ReadResult();
  const PendingRead read = std::move(*pending_);
  pending_.reset();
  if (answer == QuestionAnswer::Cancel) {
    ReadResult none;
    none.kind = KindOf(read.name);
    none.cancelled = true;
    return none;
  }
  std::string saved;
  // The entries have to be written out before ReadNow replaces them. The bytes are returned in
  // saved_dat even when the new file then turns out to be unreadable.
  if (answer == QuestionAnswer::Save) saved = SaveDat();
  ReadResult result = ReadNow(read.bytes, read.name);
  result.saved_dat = std::move(saved);
  return result;
}

ReadResult BulletinSession::ReadNow(std::string_view bytes, const std::string& name) {
  ReadResult result;
  // Read passes a file over the limit on without a question, since it is refused here and replaces
  // nothing.
  if (bytes.size() > kMaxPageBytes) {
    result.kind = KindOf(name);
    result.message = NotReadMessage(name, kTooLarge);
    return result;
  }
  if (EndsWithNoCase(name, ".TXT")) {
    result.kind = "txt";
    BulletinText text = ParseBulletinText(bytes);
    result.review = text.review;
    result.sentences = text.sentences_used;
    result.stations = static_cast<int>(text.stations.size());
    result.ships = static_cast<int>(text.ships.size());
    result.items = static_cast<int>(text.items.size());
    // The counts above come from the parser, so they are filled in even when the desk does not
    // accept the text and ok stays false.
    const DeskTextRead done = desk_.ReadText(text, name);
    // The desk's own review text goes first; the one made from the parsed text stands in when the
    // desk gives none.
    result.review_text = done.review.empty() ? ReviewText(text) : done.review;
    result.message = done.message;
    result.ok = done.ok;
    return result;
  }
  if (EndsWithNoCase(name, ".CNT")) {
    result.kind = "cnt";
    auto parsed = ParseIsobarFile(bytes, model_.store().TitenSu);
    if (auto* e = std::get_if<FileError>(&parsed)) {
      result.message = NotReadMessage(name, e->message);
      return result;
    }
    // The field is not the entries': no undo step, and it lasts until the
    // entries change.
    model_.ReadIsobarFile(std::get<IsobarFileData>(parsed));
    result.ok = true;
    return result;
  }
  result.kind = "dat";
  auto parsed = ParseObservationFile(bytes);
  // Parsing is finished before the model is touched, so a file that fails to parse leaves the
  // entries as they were.
  if (auto* e = std::get_if<FileError>(&parsed)) {
    result.message = NotReadMessage(name, e->message);
    return result;
  }
  model_.ReadFile(std::get<ObservationFileData>(parsed));
  // A field worked out from the replaced entries must not pass for that of the new ones.
  model_.engine().InvalidatePressureField();
  result.ok = true;
  return result;
}

std::string BulletinSession::SaveDat() {
  // Normalising changes the model, so it comes before the store is written. The session counts as
  // saved from here on; getting the bytes into a file is left to the caller.
  model_.NormaliseNegatives();
  model_.MarkSaved();
  return WriteObservationFile(model_.store());
}

namespace {

// Restore accepts only an exact match of this line, so changing it turns away snapshots written in
// an earlier format.
constexpr std::string_view kSnapshotHeader = "soraz-session 1";

// Writes a text as one field without blanks or line breaks, which would otherwise split it: "A"
// becomes x41 and an empty text becomes x.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "x";  // never an empty field
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> Unhex(std::string_view field) {
  // The x and two digits a byte make every whole field odd in length: x41 has 3 characters, and an
  // even length means a digit was lost. Only the lower-case digits that Hex writes are accepted.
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

std::optional<int32_t> Integer(std::string_view field) {
  // Eleven characters are enough for -2147483648, the longest int32_t, and keep v far from
  // overflowing its 64 bits, so one range check at the end is enough. A lone minus sign is refused
  // below.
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

bool KnownKind(std::string_view kind) {
  if (kind == kFromCentre || kind == kFromThere) return true;
  for (std::string_view k : kFisheryKinds)
    if (k == kind) return true;
  return false;
}

// Splits at each single blank, so two blanks in a row give an empty field between them. An empty
// line gives one empty field; the result is therefore never empty, and Restore can look at f[0]
// unchecked.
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

std::string BulletinSession::Snapshot() const {
  std::string out = std::string(kSnapshotHeader) + "\n";
  out += Unsaved() ? "unsaved\n" : "saved\n";
  auto number = [](int32_t v) { return std::to_string(v) + " "; };
  for (const StationLine& l : model_.stations()) {
    // A station line has 8 fields: S, five numbers, the name and the row, such as "S 1 2 3 4 5 x41
    // x". Restore checks the number of fields and reads them by position, so their order matters.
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
  // A field that is no longer current is left out, and the restored session then starts without
  // it.
  if (model_.FieldCurrent()) out += "C " + Hex(WriteIsobarFile(model_.store())) + "\n";
  return out + "end\n";
}

std::unique_ptr<BulletinSession> BulletinSession::Restore(std::string_view text, std::string& why) {
  // Set before any check, so that each early return reports it; it is cleared only on success.
  why = "保存しておいた入力の内容が壊れています。";
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return nullptr;  // cut short
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The end line reveals a snapshot cut off exactly after a line break, which the loop above
  // cannot notice. Three lines, header, state and end, are a bulletin without entries.
  if (lines.size() < 3 || lines.front() != kSnapshotHeader || lines.back() != "end") return nullptr;
  if (lines[1] != "saved" && lines[1] != "unsaved") return nullptr;

  ObservationFileData entries;
  // Each row is pushed together with its entry, so the same index finds both when the lists are
  // built below.
  std::vector<std::string> station_rows, ship_rows, item_rows;
  std::optional<std::string> field;
  for (std::size_t n = 2; n + 1 < lines.size(); ++n) {
    const std::vector<std::string_view> f = Fields(lines[n]);
    // Reads `count` numbers starting at field `from`. The callers test f.size() first, so f[k]
    // exists. When a number is bad, the remaining branches fail on their letter and the line is
    // refused.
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
      // Only one C line is taken: a second one fails the !field test and ends in the refusal
      // below.
      field = Unhex(f[1]);
      if (!field) return nullptr;
    } else {
      return nullptr;
    }
  }
  const int stations = static_cast<int>(entries.stations.size());
  const int ships = static_cast<int>(entries.ships.size()), items = static_cast<int>(entries.items.size());
  // Stations, ships and items are limited by their sum here; the stations were also held to
  // kCapacity line by line.
  if (stations + ships + items > kLastPointIndex) return nullptr;

  // The lists as they were shown, rows and all, brought back through the
  // model.
  BulletinLists lists;
  for (int i = 0; i < stations; ++i) {
    const StationReading& r = entries.stations[i];
    lists.stations.push_back({r.name, {r.direction, r.force, r.weather, r.pressure, r.temperature}, station_rows[i]});
  }
  for (int k = 0; k < ships; ++k) lists.ships.push_back({entries.ships[k], ship_rows[k]});
  for (int k = 0; k < items; ++k) {
    const FisheryReading& r = entries.items[k];
    lists.items.push_back({r.kind, r.latitude, r.longitude, r.pressure, item_rows[k]});
  }
  // Everything goes into a new session, so a failure from here on discards it whole and returns
  // nothing half restored.
  auto session = std::make_unique<BulletinSession>();
  if (!session->model_.Restore(std::move(lists), lines[1] == "saved")) return nullptr;
  if (field) {
    // The field comes after the entries: the parser is given TitenSu from the restored store, and
    // a field read in lasts only until the entries change.
    auto parsed = ParseIsobarFile(*field, session->model_.store().TitenSu);
    if (!std::holds_alternative<IsobarFileData>(parsed)) return nullptr;
    session->model_.ReadIsobarFile(std::get<IsobarFileData>(parsed));
  }
  why.clear();
  return session;
}

}  // namespace soraz
