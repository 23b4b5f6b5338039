// The bulletin as published text: the announcer's sentences of the station
// reports (各地の天気), the ship and buoy reports (船舶の報告) and the fishery
// bulletin (漁業気象), read into the values the three entry windows would
// have stored had the user typed them while listening.
//
// The text may be Shift-JIS or UTF-8, in full- or half-width characters, with
// line breaks anywhere, even inside a word or a number, and may be copied
// from a web page (tags, character references, non-breaking and zero-width
// blanks); a sentence ends at "。" or at an empty line. Reading never fails
// and never changes anything:
// ParseBulletinText gathers every sentence it understood and a review of all
// it did not, and only ApplyBulletinText then puts the result into the store
// at once. A sentence is used whole or not at all: a number in it that is
// not understood, or a position that belongs to a forecast, keeps all of it
// out of the store. Values are entered as the text says them: one beyond
// the entry windows' limits is named in the review, never brought into
// them, and "不明" never becomes a value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/observation_store.h"

namespace soraz {

enum class ReviewKind {
  NotUnderstood,         // a sentence none of the forms fits; nothing of it is used
  NotOnMap,              // a station or position the map does not have
  OutOfRange,            // a value beyond the entry windows' limits, entered as said
  NotUsed,               // read, but the store has no place for it
  CutShort,              // a sentence without its end; nothing of it is used
  Unknown,               // a field said as "不明": left empty, or the report kept out
  Clamped = OutOfRange,  // the former name; values are no longer brought into the limits
};

struct ReviewEntry {
  int line = 0;  // 1-based line of the text where the sentence begins
  ReviewKind kind = ReviewKind::NotUnderstood;
  std::string text;  // what the user is told, in Japanese
};

// A station sentence, as the station window would store it.
struct BulletinStation {
  int line = 0;
  int index = 0;           // row of the station table
  bool no_report = false;  // "入電がありません"
  int32_t direction = 0, force = 0, weather = 0, pressure = 0, temperature = 0;
};

// A ship or buoy report, as the ship window would store it.
struct BulletinShip {
  int line = 0;
  int32_t latitude = 0, longitude = 0;
  int32_t direction = 0, force = 0, weather = 0, pressure = 0;
};

// One row of the fishery window, in typing order. `marker` is "中心から" or
// "そこから" when the user would have made the row with that button: the
// store then holds the front's kind, and the row shows the marker word.
struct BulletinItem {
  int line = 0;
  std::string kind;
  std::string marker;
  int32_t latitude = 0, longitude = 0, pressure = 0;
};

// What was done with one sentence of the text, in words.
struct SentenceNote {
  int line = 0;
  std::string sentence;  // as read: widths folded, blanks and line breaks taken out
  bool used = false;     // something of it goes into the entries
  std::string done;  // "石垣島の報告として入力します", "予報の位置です（使いません）", ...
};

struct BulletinText {
  std::vector<BulletinStation> stations;  // in text order; a later one of a station wins
  std::vector<BulletinShip> ships;
  std::vector<BulletinItem> items;
  std::vector<ReviewEntry> review;      // what was not used or was changed, in line order
  std::vector<SentenceNote> sentences;  // every sentence, in text order
  int sentences_used = 0;               // sentences that gave the store something

  bool Empty() const { return stations.empty() && ships.empty() && items.empty(); }
};

// Reads the whole text; `bytes` as they stand in the file.
BulletinText ParseBulletinText(std::string_view bytes);

// Row texts of the entry windows after the text is applied (UTF-8), made as
// the windows' `Tugi` and marker buttons make them.
struct BulletinRows {
  std::vector<std::pair<int, std::string>> stations;  // (row, text)
  bool ships_replaced = false;
  std::vector<std::string> ships;
  bool items_replaced = false;
  std::vector<std::string> items;
};

// Whether the store can take the text's ships and items beside its stations.
bool BulletinFits(const ObservationStore& store, const BulletinText& text);

// Puts the text into the store as typing it would: the stations it names get
// its values (a station without a report is cleared), and the ship and
// fishery lists are replaced by its reports and items when it has any, the
// others keep what was typed. The pressure field counts as not computed.
// Call only when BulletinFits.
BulletinRows ApplyBulletinText(ObservationStore& store, const BulletinText& text);

// The review as lines of text, one entry a line: "12行目　…".
std::string ReviewLines(const std::vector<ReviewEntry>& review);

// What the review window shows: how much was entered, then every sentence
// quoted beside its line number with what was done with it.
std::string ReviewText(const BulletinText& text);

// The weather words of the broadcast and the weather code each one is stored
// as (the entry windows list only ten kinds and "不明").
struct WeatherWord {
  std::string_view word;
  int code;
};
extern const std::vector<WeatherWord> kBroadcastWeather;

// Names the broadcast uses today for stations whose table name is older or
// spelt otherwise, with the station's row.
struct StationAlias {
  std::string_view name;
  int index;
};
extern const std::vector<StationAlias> kStationAliases;

// The text folded for matching: full-width digits, letters and signs to
// ASCII, the full-width blank to " ", half-width katakana (with their voicing
// marks) to full-width. nullopt-free: invalid UTF-8 is passed through as is.
std::string FoldWidth(std::string_view utf8);

}  // namespace soraz
