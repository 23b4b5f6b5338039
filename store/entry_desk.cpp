/*
 * Carries out what the user does in the three entry lists (stations, ships, fishery items) on one
 * shared model. An entry goes the same way each time: the selected row gives a target row, the
 * typed texts become a report or item with its row text, the model takes or refuses it, and the
 * answer names the row changed and the row to select next. The rest fills the input boxes from a
 * row, reads a whole bulletin text over the entries and reports what it replaced, and finds
 * stations or weathers by typed name. The search compares folded forms, never the raw text.
 */
#include "store/entry_desk.h"

#include <algorithm>
#include <array>

#include "store/bulletin_text.h"
#include "store/bulletin_writer.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_entry.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

std::string Quoted(std::string_view name) { return "「" + std::string(name) + "」"; }

// `index` is the row the change was made in, `selected` the row to be selected afterwards; the two
// often differ.
DeskChange Done(int index, int selected) {
  DeskChange c;
  c.ok = true;
  c.index = index;
  c.selected = selected;
  return c;
}

// The counts are signed so that count - 1 of an empty list is -1, which the row arithmetic below
// relies on; an unsigned size would wrap round to a huge number.
int Count(const std::vector<StationLine>& v) { return static_cast<int>(v.size()); }
int Count(const std::vector<ShipLine>& v) { return static_cast<int>(v.size()); }
int Count(const std::vector<FisheryLine>& v) { return static_cast<int>(v.size()); }

bool SameStation(const StationReport& a, const StationReport& b) {
  return a.direction == b.direction && a.force == b.force && a.weather == b.weather && a.pressure == b.pressure &&
         a.temperature == b.temperature;
}
bool SameShip(const ShipReport& a, const ShipReport& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.direction == b.direction && a.force == b.force &&
         a.weather == b.weather && a.pressure == b.pressure;
}
// Order and length count too: the four-iterator std::equal is false for lists of different
// lengths. The row texts are not compared, only the reported values.
bool SameShips(const std::vector<ShipLine>& a, const std::vector<ShipLine>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ShipLine& x, const ShipLine& y) { return SameShip(x.report, y.report); });
}
bool SameItems(const std::vector<FisheryLine>& a, const std::vector<FisheryLine>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FisheryLine& x, const FisheryLine& y) {
    return x.kind == y.kind && x.latitude == y.latitude && x.longitude == y.longitude && x.pressure == y.pressure;
  });
}

// ---- The search's folding ---------------------------------------------------

// One code point of valid UTF-8 at s[i] (FoldWidth passes anything else on
// as it is, byte by byte).
char32_t Decode(std::string_view s, std::size_t& i) {
  // The lead byte tells how many bytes follow: from 0xF0 three, from 0xE0 two, from 0xC0 one,
  // below that none.
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // A sequence cut short at the end is its bytes one by one.
  if (i + extra >= s.size()) extra = 0;
  // The mask drops the length bits of the lead byte. For あ (E3 81 82), extra is 2 and the mask
  // 0x0F, leaving 3; the two following bytes add six bits each, giving 0xC1 and then 0x3042.
  char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  // Moves i past the whole sequence, at least one byte, so a caller's loop always ends.
  i += 1 + extra;
  return cp;
}

// The reverse of Decode: the size of the code point picks one to four bytes. か (0x304B) is written
// as E3 81 8B.
void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A name or a typed text as the search compares it: widths folded, blanks
// gone, katakana as hiragana, Latin letters in lower case.
std::string SearchForm(std::string_view text) {
  // Widths are folded first because the steps below know only the full-width katakana range and
  // the ASCII letters.
  const std::string folded = FoldWidth(text);
  std::string out;
  for (std::size_t i = 0; i < folded.size();) {
    char32_t cp = Decode(folded, i);
    if (cp == U' ' || cp == U'\t' || cp == U'\r' || cp == U'\n' || cp == U'\u3000') continue;
    // Small ァ to small ヶ lie 0x60 above their hiragana, so カ (0x30AB) becomes か (0x304B). The
    // long-vowel mark ー is outside the range and stays as it is.
    if (cp >= U'\u30A1' && cp <= U'\u30F6') cp -= 0x60;
    if (cp >= U'A' && cp <= U'Z') cp += 'a' - 'A';
    Encode(cp, out);
  }
  return out;
}

// ---- The windows' help --------------------------------------------------------

constexpr std::string_view kStationHelp[] = {
    "マウスを使うとき",
    "　　矢印をクリックするか、ドラッグ（ボタンをおして移動する）",
    "　　すると数値が変わります。",
    "　　「データの入力」をクリックすると入力されます。",
    "",
    "キーボードから入力するとき",
    "　　［ＴＡＢ］キーを押すと次の項目に移ります。",
    "　　(SHIFT+TABで前の項目に戻ります)",
    "　　風向、天気はカーソルキーで選んで［ＴＡＢ］",
    "　　風力、気圧、気温は数値を入力して［ＴＡＢ］",
    "　　「データの入力」のところで「リターン」キーを押すと入力。",
    "　　なれるとキーボードからのほうが速いです。",
    "",
    "入力してある行で「データの入力」をｸﾘｯｸすると変更されます。",
    "データがないときにはマウスで地名を選んでとばして下さい。",
    "",
    "キーで押すボタン：Ａｌｔ＋Ｎ「データ入力」、Ａｌｔ＋Ｈ「説明」、",
    "　　Ａｌｔ＋Ｍ「もどる」（［ＥＳＣ］でも）。",
    "地名の最初の文字を打つと、その地点の行に移ります。",
};

constexpr std::string_view kShipHelp[] = {
    "マウスを使うとき",
    "　　矢印をクリックするか、ドラッグ（ボタンをおして移動する）",
    "　　すると数値が変わります。",
    "　　「データの入力」をクリックすると入力されます。",
    "",
    "キーボードから入力するとき",
    "　　［ＴＡＢ］キーを押すと次の項目に移ります。",
    "　　(SHIFT+TABで前の項目に戻ります）",
    "　　北緯、東経、気圧は数値を入力して［ＴＡＢ］",
    "　　風向、天気はカーソルキーで選んで［ＴＡＢ］",
    "　　「データの入力」のところで「リターン」キーを押すと入力。",
    "　　なれるとキーボードからのほうが速いです。",
    "",
    "「削除」で現在カーソルがある行が消えます。",
    "入力してある行で「データの入力」をｸﾘｯｸすると変更できます。",
    "最後の行のデータは変更できません。削除して入力してください。",
    "",
    "キーで押すボタン：Ａｌｔ＋Ｎ「データ入力」、Ａｌｔ＋Ｄ「削除」、",
    "　　Ａｌｔ＋Ｈ「説明」、Ａｌｔ＋Ｍ「もどる」（［ＥＳＣ］でも）。",
};

constexpr std::string_view kItemHelp[] = {
    "マウスを使うとき",
    "　　矢印をクリックするか、ドラッグ（ボタンをおして移動する）",
    "　　すると数値が変わります。",
    "　　「データの入力」をクリックすると入力されます。",
    "",
    "キーボードから入力するとき",
    "　　［ＴＡＢ］キーを押すと次の項目に移ります。",
    "　　(SHIFT+TABで前の項目に戻ります)",
    "　　北緯、東経、気圧は数値を入力して［ＴＡＢ］",
    "　　高気圧や低気圧はカーソルキーで選んで［ＴＡＢ］",
    "　　「データの入力」のところで「リターン」キーを押すと入力。",
    "　　なれるとキーボードからのほうが速いです。",
    "",
    "「中心から」は低気圧から出る前線の入力に使います。",
    "「ここから」は前線がべつの前線に変化するときに使います。",
    "　　　　どちらもあとで前線のデータに変換されます。",
    "「また、そこから」は前の前線が出たところから次の前線が出るときに使います。",
    "",
    "キーで押すボタン：Ａｌｔ＋Ｎ「データ入力」、Ａｌｔ＋Ｄ「削除」、",
    "　　Ａｌｔ＋Ｃ「中心から」、Ａｌｔ＋Ｓ「そこから」、Ａｌｔ＋Ａ「また、そこから」、",
    "　　Ａｌｔ＋Ｈ「説明」、Ａｌｔ＋Ｍ「もどる」（［ＥＳＣ］でも）。",
};

// Puts CR LF between the lines and none after the last one.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view l : lines) {
    if (!out.empty()) out += "\r\n";
    out += l;
  }
  return out;
}

}  // namespace

// ---- Which row --------------------------------------------------------------

int EntryDesk::StationTarget(int selected, int count) {
  // No rows means no target. Otherwise the selection is pulled into the list: with nothing
  // selected (-1) the first row is taken, and a selection past the end gives the last.
  if (count <= 0) return -1;
  return std::clamp(selected, 0, count - 1);
}

// The last row is never a target: selecting it means adding after it. With five ships, row 2 gives
// 2, row 4 gives 5 (a new row), and no selection gives 0. With one ship, each selection gives 1.
int EntryDesk::ShipTarget(int selected, int count) {
  const int r = std::max(selected, 0);
  return (count <= 0 || r >= count - 1) ? std::max(count, 0) : r;
}

// As for ships, the last row stands for adding: of five items, selected row 4 gives 5 and row 2
// gives 2. It differs when nothing is selected, which gives 0 even in a list of one item.
int EntryDesk::ItemTarget(int selected, int count) {
  const int r = std::min(selected, count - 1);
  return r < 0 ? 0 : (r == count - 1 ? count : r);
}

// A marker refers to the line before it, so row 0 cannot take one and gives -1. A list with one
// item gives 1, after that item. Any result other than -1 is therefore at least 1, which
// MarkerRefused needs to look at the row before.
int EntryDesk::MarkerTarget(int selected, int count) {
  const int r = std::min(selected, count - 1);
  if (r < 0) return -1;
  const int t = r == count - 1 ? count : r;
  return t == 0 ? -1 : t;
}

// ---- The buttons ----------------------------------------------------------------

DeskChange EntryDesk::Refused(EditResult r) const {
  DeskChange c;
  if (r == EditResult::TablesFull) {
    c.message = TablesFullMessage(model_.store());
    c.title = std::string(kTablesFullTitle);
  }
  return c;
}

DeskChange EntryDesk::EnterStation(int selected, const StationTexts& t) {
  const int n = Count(model_.stations());
  const int i = StationTarget(selected, n);
  // With no station rows there is nothing to enter into, and the answer is an empty change.
  if (i < 0) return DeskChange();
  // The summit's box may still show the last station's pressure (an
  // emptied box brings its value back): that is not the summit's report.
  const std::string_view pressure =
      ReportsSeaLevelPressure(model_.stations()[i].name) ? std::string_view(t.pressure) : std::string_view();
  const StationReport report = TypedStationReport(t.direction, t.force, t.weather, pressure, t.temperature);
  // The row text is made from the same report that is stored, under the station's own name, so the
  // two agree.
  const EditResult r = model_.PutStation(i, report, StationRow(model_.stations()[i].name, report));
  if (r != EditResult::Done) return Refused(r);
  // The selection steps down to the next station so that reports can be typed one after another;
  // on the last row it stays.
  return Done(i, i + 1 < n ? i + 1 : i);
}

DeskChange EntryDesk::EnterShip(int selected, const ShipTexts& t) {
  const int k = ShipTarget(selected, Count(model_.ships()));
  const ShipReport report = TypedShipReport(t.latitude, t.longitude, t.direction, t.force, t.weather, t.pressure);
  const EditResult e = model_.PutShip(k, report, ShipRow(report));
  if (e != EditResult::Done) return Refused(e);
  // The count is read again after the entry, since an added ship makes the list longer. With five
  // ships and row 4 selected, ship 5 is added and row 5 can then be selected.
  return Done(k, std::min(selected + 1, Count(model_.ships()) - 1));
}

DeskChange EntryDesk::EnterItem(int selected, const FisheryTexts& t) {
  const auto& items = model_.items();
  const int n = Count(items);
  // The target and the test for a marker come from the list as it is before the entry; `items`
  // refers to the model's own list, which the entry changes.
  int k = ItemTarget(selected, n);
  // An item other than a front right after a marker takes the marker's row.
  const bool drop_marker = k >= 2 && k - 1 < n && IsMarker(items[k - 1].kind) && !IsFront(t.kind);
  FisheryLine line;
  line.kind = t.kind;
  line.latitude = LeadingInteger(t.latitude);
  line.longitude = LeadingInteger(t.longitude);
  // The pressure depends on the kind as well as on the typed text, as not every kind has one.
  line.pressure = FisheryPressure(t.kind, t.pressure);
  // Built last, from the values set just above.
  line.row = FisheryRow(line.kind, line.latitude, line.longitude, line.pressure);
  const EditResult e = model_.EnterItem(k, line);
  if (e != EditResult::Done) return Refused(e);
  // Uses the old count. Take four rows with a marker in row 3, which is selected: k is 4. A front
  // goes in as row 4 and row 4 is selected. A high takes the marker's place, so both the changed
  // row and the selected row are 3.
  const int r = std::min(selected, n - 1);
  const int next = drop_marker ? k - 1 : r + 1;
  if (drop_marker) --k;
  return Done(k, std::min(next, Count(model_.items()) - 1));
}

namespace {

// Why a marker was not taken: every refusal says it.
DeskChange MarkerRefused(std::string_view marker, bool again, int target, const BulletinModel& model) {
  DeskChange c;
  c.title = std::string(kTablesFullTitle);
  const std::string said = again ? "「また、そこから」" : "「" + std::string(marker) + "」";
  if (target < 0) {
    c.message = said + "は、前線が出る" + (marker == kFromCentre ? "低気圧" : "低気圧か前線") +
                "の行を選んでから押してください。";
    return c;
  }
  // The target is at least 1 here, as MarkerTarget gives no 0.
  const std::string& before = model.items()[target - 1].kind;
  if (marker == kFromCentre)
    c.message = "「中心から」は低気圧の次にだけ入ります（選んだ行は" + before + "です）。";
  else if (again)
    c.message = "「また、そこから」は前線の次にだけ入ります（選んだ行は" + before + "です）。";
  else
    c.message = "「そこから」は低気圧か前線の次にだけ入ります（選んだ行は" + before + "です）。";
  return c;
}

}  // namespace

DeskChange EntryDesk::AddMarker(int selected, std::string_view marker) {
  const int n = Count(model_.items());
  const int k = MarkerTarget(selected, n);
  if (k < 0) return MarkerRefused(marker, false, k, model_);
  const EditResult e = model_.AddMarker(k, marker);
  // Must come before the general test below: Refused has no message for this result, and the user
  // would not learn why the marker was not taken.
  if (e == EditResult::Refused) return MarkerRefused(marker, false, k, model_);
  if (e != EditResult::Done) return Refused(e);
  // The first count is from before the marker went in, the second from after it. The selection
  // moves on to the marker or the row after the old selection, but not past the end.
  return Done(k, std::min(std::min(selected, n - 1) + 1, Count(model_.items()) - 1));
}

// Takes the same path as AddMarker, but the marker is always "そこから" and the model is told that it
// is the repeated form, which goes only after a front.
DeskChange EntryDesk::AddMarkerAgain(int selected) {
  const int n = Count(model_.items());
  const int k = MarkerTarget(selected, n);
  if (k < 0) return MarkerRefused(kFromThere, true, k, model_);
  const EditResult e = model_.AddMarker(k, kFromThere, true);
  if (e == EditResult::Refused) return MarkerRefused(kFromThere, true, k, model_);
  if (e != EditResult::Done) return Refused(e);
  return Done(k, std::min(std::min(selected, n - 1) + 1, Count(model_.items()) - 1));
}

DeskChange EntryDesk::DeleteShip(int selected) {
  if (selected < 0) return DeskChange();
  const EditResult e = model_.DeleteShip(selected);
  if (e != EditResult::Done) return Refused(e);
  // The selection moves up one row. After row 0 is deleted it is -1, nothing selected, and a
  // further delete does nothing until a row is chosen.
  return Done(selected, selected - 1);
}

DeskChange EntryDesk::DeleteItem(int selected) {
  if (selected < 0) return DeskChange();
  const EditResult e = model_.DeleteItem(selected);
  if (e != EditResult::Done) return Refused(e);
  return Done(selected, selected - 1);
}

DeskChange EntryDesk::NewBulletin() {
  model_.Clear();
  // No single row was changed and none is left to select, hence -1 for both.
  DeskChange c = Done(-1, -1);
  c.noted_date = "";
  return c;
}

// ---- Choosing a row ----------------------------------------------------------------

std::vector<ShownInput> EntryDesk::Shown(EntryList list, int row) const {
  switch (list) {
    case EntryList::Stations: {
      if (row < 0 || row >= Count(model_.stations())) return {};
      const StationReport& r = model_.stations()[row].report;
      if (!StationReported(r)) return {};
      return {{"Huukou", r.direction, true},
              {"Huuryoku", r.force},
              {"Tenki", r.weather, true},
              {"Kiatu", r.pressure},
              {"Ondo", r.temperature}};
    }
    case EntryList::Ships: {
      if (row < 0 || row >= Count(model_.ships())) return {};
      const ShipReport& r = model_.ships()[row].report;
      return {{"Hokui", r.latitude}, {"Toukei", r.longitude},    {"Huukou", r.direction, true},
              {"Huuryoku", r.force}, {"Tenki", r.weather, true}, {"Kiatu", r.pressure}};
    }
    case EntryList::Items: {
      if (row < 0 || row >= Count(model_.items())) return {};
      const FisheryLine& item = model_.items()[row];
      // A marker is no item of its own: nothing to correct in it.
      const auto kind = std::find(kFisheryKinds.begin(), kFisheryKinds.end(), item.kind);
      if (kind == kFisheryKinds.end()) return {};
      std::vector<ShownInput> out = {{"Hokui", item.latitude}, {"Toukei", item.longitude}};
      // A front point has no pressure; the box keeps what it had.
      if (item.pressure != 0) out.push_back({"Kiatu", item.pressure});
      // The position in kFisheryKinds is the code of the kind, so a typhoon gives 2.
      out.push_back({"Syurui", static_cast<int32_t>(kind - kFisheryKinds.begin()), true});
      return out;
    }
  }
  return {};
}

// ---- Replacing the entries ------------------------------------------------------

std::string UnsavedQuestionText() { return Lines({"観測データが変更されています。", "保存しますか？"}); }

std::optional<DeskQuestion> EntryDesk::QuestionBeforeReplacing() const {
  // Asks only when something would be lost: there are entries, and they have changes not yet
  // saved.
  if (model_.Empty() || !model_.Unsaved()) return std::nullopt;
  return DeskQuestion{UnsavedQuestionText(), std::string(kProgramTitle)};
}

std::string NothingReadMessage(std::string_view name, const BulletinText& text) {
  // A text with no sentence at all carries the reason on a line of its own.
  if (text.sentences.empty())
    for (const ReviewEntry& e : text.review)
      if (e.line == 0) return Lines({Quoted(name) + "を読みこめませんでした。", e.text, "何も変えていません。"});
  return Lines({Quoted(name) + "には、気象通報の文として読めるところがありませんでした。", "何も変えていません。"});
}

std::string TooManyReportsMessage() {
  return Lines({"船舶の報告と漁業気象が多すぎて入力できません。", "何も変えていません。"});
}

std::string NotReadMessage(std::string_view name, std::string_view reason) {
  return Lines({Quoted(name) + "を読みこめませんでした。", reason});
}

DeskTextRead EntryDesk::ReadText(const BulletinText& text, std::string_view name) {
  DeskTextRead out;
  out.title = std::string(kTextReadTitle);
  // Returns before the model is touched, so the entries stay as they were, as the message says.
  if (text.Empty()) {
    out.review = ReviewText(text);
    out.message = NothingReadMessage(name, text);
    return out;
  }
  // A copy, not a reference: the next step replaces the lists, and the comparison needs the old
  // ones.
  const BulletinLists before = model_.lists();
  // The message tells the user that nothing was changed, so the model has to leave its lists alone
  // when it returns false.
  if (!model_.ReadText(text)) {
    out.message = TooManyReportsMessage();
    return out;
  }
  out.ok = true;
  const BulletinLists& after = model_.lists();
  for (std::size_t i = 0; i < before.stations.size() && i < after.stations.size(); ++i) {
    const StationReport& was = before.stations[i].report;
    // Only stations that had a report are counted; filling an empty row replaces nothing.
    if (!StationReported(was)) continue;
    if (SameStation(was, after.stations[i].report))
      ++out.stations_kept;
    else
      ++out.stations_replaced;
  }
  // Ships and items are judged as whole lists, unlike stations. If one of three ships differs, all
  // three count as replaced; if the lists are equal, all three count as kept.
  const int ships = Count(before.ships), items = Count(before.items);
  (SameShips(before.ships, after.ships) ? out.ships_kept : out.ships_replaced) = ships;
  (SameItems(before.items, after.items) ? out.items_kept : out.items_replaced) = items;

  std::string said;
  // Zero counts add no line, so a part that had no entries is not mentioned.
  auto say = [&said](std::string_view part, int kept, int replaced, std::string_view unit) {
    if (kept > 0)
      said += std::string(part) + "：入力してあった " + std::to_string(kept) + " " + std::string(unit) +
              "はそのまま残しました。\n";
    if (replaced > 0)
      said += std::string(part) + "：入力してあった " + std::to_string(replaced) + " " + std::string(unit) +
              "を文の報告で置きかえました。\n";
  };
  say("各地の天気", out.stations_kept, out.stations_replaced, "地点");
  say("船舶の報告", out.ships_kept, out.ships_replaced, "件");
  say("漁業気象", out.items_kept, out.items_replaced, "行");
  out.review = said + ReviewText(text);
  return out;
}

// ---- The station search ------------------------------------------------------------

namespace {

// The first entry one of whose forms is what was typed, else the first one
// of whose forms begins with it: a whole name wins over an earlier entry it
// only begins.
template <typename Forms>
int FirstMatch(int n, const Forms& forms, const std::string& typed) {
  // The whole-name pass must finish over all entries before any beginning is tried. `typed` must
  // already be in search form and not empty, as every form begins with an empty text.
  for (int i = 0; i < n; ++i)
    for (const std::string& f : forms(i))
      if (f == typed) return i;
  for (int i = 0; i < n; ++i)
    for (const std::string& f : forms(i))
      if (f.starts_with(typed)) return i;
  return -1;
}

}  // namespace

int EntryDesk::FindStation(std::string_view typed) const {
  const std::string t = SearchForm(typed);
  // Blanks alone also end up here, since SearchForm removes them; without this test the first
  // station would be found.
  if (t.empty()) return -1;
  const int n = Count(model_.stations());
  auto forms = [this](int i) {
    std::vector<std::string> f = {SearchForm(model_.stations()[i].name)};
    // The spoken names are a table by station row, so a row beyond it must not be looked up there.
    if (i < kStationCount) {
      const SpokenName& spoken = StationSpokenName(i);
      f.push_back(SearchForm(spoken.text));
      f.push_back(SearchForm(spoken.kana));
    }
    // A station may have several aliases, or none; each is matched like its name.
    for (const StationAlias& a : kStationAliases)
      if (a.index == i) f.push_back(SearchForm(a.name));
    return f;
  };
  return FirstMatch(n, forms, t);
}

namespace {

// Each weather of the list (kWeatherNames, in its order) with the other
// words it is written or read as.
constexpr std::array<std::array<std::string_view, 3>, kWeatherNames.size()> kWeatherWords = {{
    {"かいせい", "", ""},
    {"はれ", "晴", ""},
    {"曇り", "曇", ""},
    {"あめ", "", ""},
    {"ゆき", "", ""},
    {"霙", "", ""},
    {"霰", "", ""},
    {"雹", "", ""},
    {"かみなり", "", ""},
    {"きり", "", ""},
    {"ふめい", "", ""},
}};

}  // namespace

int EntryDesk::FindWeather(std::string_view typed) {
  // "あ" is no whole word of the list, so the second pass finds rain (3) by its reading あめ, ahead
  // of あられ (6). "アラレ" folds to あられ and matches 6 whole.
  const std::string t = SearchForm(typed);
  if (t.empty()) return -1;
  const int n = static_cast<int>(kWeatherNames.size());
  auto forms = [](int i) {
    std::vector<std::string> f = {SearchForm(kWeatherNames[i])};
    // The empty places only fill the rows of the word table to three and are no forms to compare.
    for (std::string_view w : kWeatherWords[i])
      if (!w.empty()) f.push_back(SearchForm(w));
    return f;
  };
  return FirstMatch(n, forms, t);
}

// ---- Texts ------------------------------------------------------------------------------

HelpText EntryDesk::Help(EntryList list) {
  switch (list) {
    case EntryList::Stations:
      return {" 「各地の天気」の説明 ", kStationHelp};
    case EntryList::Ships:
      return {" 「船舶、海洋ブイからの報告」の説明 ", kShipHelp};
    case EntryList::Items:
      return {"漁業気象の説明 ", kItemHelp};
  }
  return {};
}

std::string EntryDesk::HelpMessage(EntryList list) {
  std::string out;
  // Each line ends in CR LF, the last one too, and the blank lines of the help are kept.
  for (std::string_view l : Help(list).lines) out += std::string(l) + "\r\n";
  return out;
}

}  // namespace soraz
