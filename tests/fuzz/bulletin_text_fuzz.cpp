// The bulletin text as "ファイル" > "気象通報の文の読みこみ" reads it: parsed
// whole, then, when something was understood and it fits, put into the
// store with the entry rows, the map drawn from it, saved as an observation
// file and read back; and marked against itself as "照合" would.
//
// What must hold: every value read beyond the entry windows' limits is
// named as such in the review with its sentence's line; a marker row only where its button would work;
// nothing is applied from a text of which nothing was understood; every
// sentence has its note and the review window shows no invisible character; the
// store's counts stay within its tables; the saved file reads back; and a
// transcription marked against itself scores every field; the data check
// of the entries changes nothing and names rows that exist.
#include <cstdint>
#include <string>

#include "engine/buddy_check.h"
#include "fuzz_check.h"
#include "map_drawing.h"
#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_file.h"
#include "store/transcription_check.h"

namespace soraz {
namespace {

bool PressureOk(int32_t p) { return p == 0 || (p >= kKiatuLimits.lower && p <= kKiatuLimits.upper); }
bool PositionOk(int32_t latitude, int32_t longitude) {
  return latitude >= kHokuiLimits.lower && latitude <= kHokuiLimits.upper && longitude >= kToukeiLimits.lower &&
         longitude <= kToukeiLimits.upper;
}

// Every byte sequence a UTF-8 decoder takes without replacing anything.
bool WellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (n < 0 || (n > 0 && i + n >= s.size())) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// A value beyond the entry windows' limits is entered only with its
// sentence's line named in the review as such; a fishery row may take its
// place from an earlier sentence ("中心から", "そこから") or its pressure
// from a later one ("中心気圧は…"), so for those the naming may be anywhere.
bool NamedBeyond(const BulletinText& t, int line, bool any_line = false) {
  return std::any_of(t.review.begin(), t.review.end(), [=](const ReviewEntry& e) {
    return e.kind == ReviewKind::OutOfRange && (e.line == line || any_line);
  });
}
bool Within(int32_t v, const NumericLimits& limits) { return v >= limits.lower && v <= limits.upper; }

void CheckValues(const BulletinText& t) {
  for (const BulletinStation& s : t.stations) {
    FUZZ_CHECK(s.index >= 0 && s.index < kStationCount);
    FUZZ_CHECK(s.direction >= 0 && s.direction < 16);
    FUZZ_CHECK(s.weather >= 0 && s.weather <= kUnknownWeather);
    if (!Within(s.force, kHuuryokuLimits) || !PressureOk(s.pressure) || !Within(s.temperature, kOndoLimits))
      FUZZ_CHECK(NamedBeyond(t, s.line));
  }
  for (const BulletinShip& s : t.ships) {
    FUZZ_CHECK(s.direction >= 0 && s.direction < 16);
    FUZZ_CHECK(s.weather >= 0 && s.weather <= kUnknownWeather);
    if (!PositionOk(s.latitude, s.longitude) || !Within(s.force, kHuuryokuLimits) || !PressureOk(s.pressure))
      FUZZ_CHECK(NamedBeyond(t, s.line));
  }
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const BulletinItem& item = t.items[i];
    FUZZ_CHECK(std::find(kFisheryKinds.begin(), kFisheryKinds.end(), item.kind) != kFisheryKinds.end());
    FUZZ_CHECK(item.pressure >= 0);
    if (!PositionOk(item.latitude, item.longitude) || !PressureOk(item.pressure))
      FUZZ_CHECK(NamedBeyond(t, item.line, true));
    if (IsFront(item.kind)) FUZZ_CHECK(item.pressure == 0);
    if (!item.marker.empty()) {
      FUZZ_CHECK(IsMarker(item.marker) && IsFront(item.kind) && i >= 1);
      const BulletinItem& before = t.items[i - 1];
      FUZZ_CHECK(before.latitude == item.latitude && before.longitude == item.longitude);
      FUZZ_CHECK(before.kind == kLow || (item.marker == kFromThere && IsFront(before.kind)));
    }
  }
  int line = 0;
  for (const ReviewEntry& e : t.review) {
    FUZZ_CHECK(!e.text.empty() && e.line >= line);
    line = e.line;
  }
  // Every sentence has its words, and a sentence counts as used exactly
  // when it gave the entries something.
  line = 0;
  int used = 0;
  for (const SentenceNote& n : t.sentences) {
    FUZZ_CHECK(!n.done.empty() && !n.sentence.empty() && n.line >= line);
    line = n.line;
    used += n.used ? 1 : 0;
  }
  FUZZ_CHECK(used == t.sentences_used);
  // What the review window shows is text, with nothing in it that shows as
  // nothing.
  const std::string shown = ReviewText(t);
  FUZZ_CHECK(WellFormedUtf8(shown));
  for (std::string_view unseen : {"\u00a0", "\u200b", "\u3164", "\ufeff"})
    FUZZ_CHECK(shown.find(unseen) == std::string::npos);
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string_view bytes = AsText(data, size);
  const BulletinText text = ParseBulletinText(bytes);
  CheckValues(text);
  if (text.Empty()) {
    FUZZ_CHECK(text.sentences_used == 0);
    FUZZ_CHECK(std::holds_alternative<FileError>(PublishedEntries(bytes)) ||
               std::holds_alternative<ObservationFileData>(ParseObservationFile(bytes)));
    return 0;
  }
  ObservationStore store;
  if (!BulletinFits(store, text)) return 0;
  const BulletinRows rows = ApplyBulletinText(store, text);
  CheckCountsInTables(store);
  FUZZ_CHECK(!store.FieldComputed());
  FUZZ_CHECK(rows.ships.size() == static_cast<std::size_t>(rows.ships_replaced ? store.SenpakuSu : 0));
  FUZZ_CHECK(rows.items.size() == static_cast<std::size_t>(rows.items_replaced ? store.GyogyouSu : 0));
  for (int k = 0; k < store.GyogyouSu; ++k) FUZZ_CHECK(!IsMarker(store.GyogyouSyurui[k]));

  const CheckEntries entries = EntriesOfStore(store);
  const CheckResult self = CheckTranscription(entries, entries);
  FUZZ_CHECK(self.right == self.published && self.stations.empty() && self.ships.empty() && self.items.empty());

  const std::string saved = WriteObservationFile(store);
  FUZZ_CHECK(std::holds_alternative<ObservationFileData>(ParseObservationFile(saved)));
  // The data check of what was read points and changes nothing; every
  // finding names its report's row.
  for (const Finding& f : BuddyCheck(store)) {
    FUZZ_CHECK(!f.what.empty() && !f.reason.empty());
    if (f.kind == FindingKind::NotJudged) continue;
    const int rows = f.report == ReportKind::Station ? store.TitenSu
                     : f.report == ReportKind::Ship  ? store.SenpakuSu
                                                     : store.GyogyouSu;
    FUZZ_CHECK(f.index >= 0 && f.index < rows);
  }
  FUZZ_CHECK(WriteObservationFile(store) == saved);
  DrawWholeMap(store);
  return 0;
}
