// The entry desk: the rules of taking a bulletin down by hand, once for every
// front end. Which row each button of the three entry windows acts on and
// which row is chosen after it, what choosing a row puts into the inputs, the
// question before a file or a text replaces unsaved entries, what a text read
// over entries says it kept and replaced, the station search, the messages
// and the windows' help texts. A front end reads its controls, hands their
// texts to the desk and shows what comes back; the entries themselves stay
// the bulletin model's, changed only through its operations.
//
// No Qt: the desktop's windows and the browser module share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_model.h"

namespace soraz {

struct BulletinText;

// The three lists, one to each entry window.
enum class EntryList { Stations, Ships, Items };

// The inputs of a window as typed: the codes chosen in the lists, the boxes'
// texts as they stand.
struct StationTexts {
  int32_t direction = 0, weather = 0;
  std::string force, pressure, temperature;
};
struct ShipTexts {
  std::string latitude, longitude;
  int32_t direction = 0, weather = 0;
  std::string force, pressure;
};
struct FisheryTexts {
  std::string latitude, longitude, pressure, kind;
};

// What a button did.
struct DeskChange {
  bool ok = false;
  // Why nothing changed, for a box; empty when nothing is said.
  std::string message, title;
  int index = -1;     // the entry written or removed
  int selected = -1;  // the row the list chooses next (-1: none)
  // The text the observation date box (`kansokubi`) shows after the step,
  // when the step sets it.
  std::optional<std::string> noted_date;
};

// One input a chosen row sets: a box shows `value` as a number, a list
// chooses code `value`. `control` is the control's object name.
struct ShownInput {
  std::string_view control;
  int32_t value = 0;
  bool list = false;
};

// A question the front end asks before a step goes on; the step continues
// with the answer.
struct DeskQuestion {
  std::string text, title;
};
enum class QuestionAnswer { Save, DontSave, Cancel };

// A text read over the entries: whether it was taken, the box to show when it
// was not, and the review (what was kept and replaced, then the sentences).
struct DeskTextRead {
  bool ok = false;
  std::string message, title;
  std::string review;
  // What the entries held before and what of it is still there.
  int stations_kept = 0, stations_replaced = 0;
  int ships_kept = 0, ships_replaced = 0;
  int items_kept = 0, items_replaced = 0;
};

// A window's help: its box title and its lines (each shown with a line break
// after it).
struct HelpText {
  std::string_view title;
  std::span<const std::string_view> lines;
};

class EntryDesk {
 public:
  explicit EntryDesk(BulletinModel& model) : model_(model) {}

  const BulletinModel& model() const { return model_; }

  // ---- Which row a button acts on -----------------------------------------
  // `selected` is the row shown chosen (-1 none), `count` the list's rows.
  // A station report always corrects a row: the chosen one, else the first.
  static int StationTarget(int selected, int count);
  // The last ship row is never changed in place: with it (or nothing) chosen
  // the report is a new one.
  static int ShipTarget(int selected, int count);
  // The same for an item; with nothing chosen the first row takes it.
  static int ItemTarget(int selected, int count);
  // Where a marker goes: -1 when it cannot (nothing chosen, or before the
  // first item).
  static int MarkerTarget(int selected, int count);

  // ---- The buttons ---------------------------------------------------------
  DeskChange EnterStation(int selected, const StationTexts& t);
  DeskChange EnterShip(int selected, const ShipTexts& t);
  DeskChange EnterItem(int selected, const FisheryTexts& t);
  DeskChange AddMarker(int selected, std::string_view marker);
  // "また、そこから": a "そこから" where the front before began.
  DeskChange AddMarkerAgain(int selected);
  DeskChange DeleteShip(int selected);
  DeskChange DeleteItem(int selected);
  // "データを消す": every entry goes and a new bulletin begins. Its date is
  // not the last one's: the observation date box is emptied, so the next
  // evening is filed under the hour its own take-down begins unless the
  // listener notes its date (a date left from the evening before would file
  // it as another take of that one).
  DeskChange NewBulletin();

  // ---- Choosing a row -------------------------------------------------------
  // The inputs that show the report of `row`, so "データ入力" changes only what
  // is typed anew; nothing for a station without a report, a marker, or no
  // such row.
  std::vector<ShownInput> Shown(EntryList list, int row) const;

  // ---- Replacing the entries -----------------------------------------------
  // Asked before a file or a text is read over entries not saved; nullopt
  // when nothing would be lost.
  std::optional<DeskQuestion> QuestionBeforeReplacing() const;
  // A bulletin text read over the entries, `name` as the user knows the file.
  // Nothing changes when it is refused.
  DeskTextRead ReadText(const BulletinText& text, std::string_view name);

  // ---- The station search --------------------------------------------------
  // The station row a typed text finds: the table's names, the names the
  // broadcast uses today, their kana readings (hiragana or katakana), in
  // half- or full-width characters; a whole name before the first name it
  // begins. -1 when none.
  int FindStation(std::string_view typed) const;
  // The weather code a typed text finds, by the same rule: the list's names,
  // their kana readings and their kanji (はれ and 晴 find 晴れ, 曇 くもり,
  // あめ 雨, 霙 みぞれ); a whole word before the first word it begins. -1
  // when none.
  static int FindWeather(std::string_view typed);

  // ---- Texts -----------------------------------------------------------------
  static HelpText Help(EntryList list);
  // The help as its box shows it: every line followed by CR LF.
  static std::string HelpMessage(EntryList list);

 private:
  DeskChange Refused(EditResult r) const;

  BulletinModel& model_;
};

// The messages of the desk, as the boxes say them.
// The program's name: the caption of its questions.
inline constexpr std::string_view kProgramTitle = "Soraz";
inline constexpr std::string_view kTextReadTitle = "気象通報の文の読みこみ";
inline constexpr std::string_view kObservationsReadTitle = "観測データ読みこみ";
// The text the question before replacing asks (its lines joined with CR LF).
std::string UnsavedQuestionText();
// A text that gave nothing: why, as the reader said it, or that no sentence
// of it could be read.
std::string NothingReadMessage(std::string_view name, const BulletinText& text);
std::string TooManyReportsMessage();
// A file that could not be read, with the reason the reader gave.
std::string NotReadMessage(std::string_view name, std::string_view reason);

}  // namespace soraz
