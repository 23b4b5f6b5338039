/*
 * Keeps evenings as groups of files in a folder: a year folder, and in it files that share a name
 * made of date, hour and take and differ in their extension. The .DAT file of entries makes a
 * group an evening; the other parts are optional. Names are checked by ParseEveningName before
 * paths are built for filing, reading or deleting. Filing and importing prepare their files in a
 * TwoPhaseSave and commit once. Import runs from EveningsOfZip through PlanImport to the save;
 * export runs from ListArchive through ReadEvening to the zip. Nothing is remembered between
 * calls, so the folder is the one state.
 */
#include "store/archive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "store/observation_file.h"

namespace soraz {

namespace {

namespace fs = std::filesystem;

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The month is tested before DaysIn is called, which relies on it.
bool ValidKey(const EveningKey& k) {
  return k.year >= 1900 && k.year <= 9999 && k.month >= 1 && k.month <= 12 && k.day >= 1 &&
         k.day <= DaysIn(k.year, k.month) && k.hour >= 0 && k.hour <= 23;
}

// Full-width digits and separators as their ASCII forms, so "１月４日" reads
// as "1月4日"; everything else as it was.
std::string Narrowed(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c == 0xEF && i + 2 < s.size() && static_cast<uint8_t>(s[i + 1]) == 0xBC) {
      const auto d = static_cast<uint8_t>(s[i + 2]);
      // U+FF0D .. U+FF1A: "－", "．", "／", "０" .. "９", "："
      if (d >= 0x8D && d <= 0x9A) {
        // The full-width forms stand in the same order as the ASCII ones from '-' to ':', so the
        // distance carries over: "０" ends in 0x90, 3 after 0x8D, and '-' + 3 is '0'.
        out += static_cast<char>('-' + (d - 0x8D));
        i += 2;
        continue;
      }
    }
    // E3 80 80 is the ideographic space, U+3000.
    if (c == 0xE3 && i + 2 < s.size() && static_cast<uint8_t>(s[i + 1]) == 0x80 &&
        static_cast<uint8_t>(s[i + 2]) == 0x80) {
      out += ' ';
      i += 2;
      continue;
    }
    out += s[i];
  }
  return out;
}

struct Number {
  int value;
  int digits;
  std::string after;   // the unit or separator right after it ("年", "/", ":", "" at the end or before a blank)
  std::string before;  // the text since the previous number
};

// "2027年1月" gives 2027 with 4 digits and "年" after it, then 1 with "年" before it and "月" after it:
// the unit is not consumed, so it also opens the next number's `before`. Text without digits gives
// an empty list; nullopt means a run of more than four digits, a limit that also keeps `value`
// below 10000.
std::optional<std::vector<Number>> NumbersOf(std::string_view s) {
  std::vector<Number> numbers;
  std::string before;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] >= '0' && s[i] <= '9') {
      Number n{0, 0, "", before};
      before.clear();
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++n.digits > 4) return std::nullopt;
        n.value = n.value * 10 + (s[i] - '0');
        ++i;
      }
      if (i < s.size()) {
        // A byte with its high bit set is taken as the start of a three-byte character, the length
        // of the kanji units in UTF-8.
        const std::size_t len = (static_cast<uint8_t>(s[i]) & 0x80) ? 3 : 1;
        n.after = std::string(s.substr(i, len));
        if (n.after == " ") n.after.clear();
      }
      numbers.push_back(n);
    } else {
      before += s[i];
      ++i;
    }
  }
  return numbers;
}

FileError Unreadable(std::string_view noted) {
  return {"観測日時「" + std::string(noted) + "」を日付と時刻として読めません。"};
}

}  // namespace

// Reads the noted time in one of two ways: by the units after the numbers when the text has any of
// them, otherwise by the place of the numbers. Blank text gives `began` itself. Month and day must
// be there, while a missing year or hour comes from `began`. The message quotes the text as noted,
// not its narrowed form.
std::variant<EveningKey, FileError> EveningKeyOf(std::string_view noted, const EveningKey& began) {
  const std::string text = Narrowed(noted);
  if (text.find_first_not_of(" \t") == std::string::npos) return began;
  auto numbers = NumbersOf(text);
  if (!numbers || numbers->empty()) return Unreadable(noted);

  std::optional<int> year, month, day, hour;
  bool afternoon = false;
  // One unit anywhere switches the whole text to the reading by units; a bare number is then
  // accepted just as an hour after the day.
  const bool units = text.find("年") != std::string::npos || text.find("月") != std::string::npos ||
                     text.find("日") != std::string::npos || text.find("時") != std::string::npos;
  std::vector<Number>& n = *numbers;
  // A field can be set once, so a text with two months is refused instead of the later one
  // winning.
  auto set = [](std::optional<int>& field, int value) {
    if (field) return false;
    field = value;
    return true;
  };
  for (std::size_t i = 0; i < n.size(); ++i) {
    // The mark stays set for the numbers that follow, and is applied to the hour after the loop.
    if (n[i].before.find("午後") != std::string::npos) afternoon = true;
    const std::string& unit = n[i].after;
    // Minutes say nothing about which evening it is.
    if (i > 0 && (n[i - 1].after == ":" || unit == "分")) continue;
    bool ok = true;
    if (units) {
      if (unit == "年") {
        int y = n[i].value;
        // The first year of an era is 1, so 令和9年 is 9 + 2018 = 2027 and 平成31年 is 31 + 1988 = 2019.
        // A year without an era needs its four digits, as "27年" could be meant either way.
        if (n[i].before.find("令和") != std::string::npos)
          y += 2018;
        else if (n[i].before.find("平成") != std::string::npos)
          y += 1988;
        else if (n[i].digits != 4)
          return Unreadable(noted);
        ok = set(year, y);
      } else if (unit == "月") {
        ok = set(month, n[i].value);
      } else if (unit == "日") {
        ok = set(day, n[i].value);
      } else if (unit == "時" || unit == ":" || (unit.empty() && day && !hour)) {
        // Besides 時 and a colon, a number with nothing after it counts as the hour once the day is
        // known: "1月4日 18".
        ok = set(hour, n[i].value);
      } else {
        return Unreadable(noted);
      }
    } else {
      // "2027/1/4 18", "1/4 18:00", "2027-01-04 18"
      std::optional<int>* order4[] = {&year, &month, &day, &hour};
      std::optional<int>* order3[] = {&month, &day, &hour};
      const bool with_year = n[0].digits == 4;
      // The place among the fields is the count of earlier numbers that are not minutes. In "1/4
      // 18:00" the first number has one digit, so the order is month, day, hour: 1, 4 and 18 get
      // slots 0, 1 and 2, and 00 was skipped above as it follows a colon.
      std::size_t slot = 0;
      for (std::size_t k = 0; k < i; ++k)
        if (!(k > 0 && n[k - 1].after == ":")) ++slot;
      if (slot >= (with_year ? 4u : 3u)) return Unreadable(noted);
      ok = set(*(with_year ? order4[slot] : order3[slot]), n[i].value);
      // The parts of the date before the day must be joined by a separator, so "1 4" is not read
      // as 4 January. The day itself may be followed by a blank.
      if (slot + 1 < (with_year ? 3u : 2u) && unit != "/" && unit != "-" && unit != ".") return Unreadable(noted);
    }
    if (!ok) return Unreadable(noted);
  }
  if (!month || !day) return Unreadable(noted);
  // An hour or a year written in kanji ("十八時") is not read as none.
  for (std::string_view unit : {"時", "年"}) {
    // Each occurrence must have an ASCII digit right before it; full-width digits have become
    // ASCII by now. "18 時" with a blank between is refused too.
    for (std::size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1))
      if (at == 0 || text[at - 1] < '0' || text[at - 1] > '9') return Unreadable(noted);
  }
  EveningKey key{year.value_or(began.year), *month, *day, hour.value_or(began.hour)};
  // 午後6時 becomes 18, while 午後12時 stays 12. An hour taken from `began` is not shifted, as it is on
  // the 24-hour clock already.
  if (afternoon && hour && *hour < 12) key.hour += 12;
  // A date without its year is the latest one not after the take-down.
  if (!year && std::pair(key.month, key.day) > std::pair(began.month, began.day)) --key.year;
  // Tested last because the day must exist in the year finally chosen: 29 February noted on 4
  // January 2027 falls in 2026 and is refused.
  if (!ValidKey(key)) return Unreadable(noted);
  return key;
}

// 4 January 2027 at 18 is "2027/01-04-18", and its second take "2027/01-04-18-2". The slash makes
// the year a folder. The first take has no suffix, which ParseEveningName relies on.
std::string EveningName(const EveningKey& key, int take) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d-%02d-%02d", key.year, key.month, key.day, key.hour);
  std::string name = buffer;
  if (take > 1) name += "-" + std::to_string(take);
  return name;
}

// The reverse of EveningName, strict about every position, so an evening has one spelling. A name
// that passes consists of digits, hyphens and the one slash after the year, which lets the callers
// append it to the archive folder.
std::optional<std::pair<EveningKey, int>> ParseEveningName(std::string_view name) {
  auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
    if (at + count > name.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      v = v * 10 + (name[i] - '0');
    }
    return v;
  };
  if (name.size() < 13 || name[4] != '/' || name[7] != '-' || name[10] != '-') return std::nullopt;
  auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2), h = digits(11, 2);
  if (!y || !m || !d || !h) return std::nullopt;
  EveningKey key{*y, *m, *d, *h};
  if (!ValidKey(key)) return std::nullopt;
  int take = 1;
  if (name.size() > 13) {
    // "-2" .. "-99"; "-1" is the name without a take.
    if (name[13] != '-' || name.size() > 16 || name.size() < 15 || name[14] == '0') return std::nullopt;
    auto t = digits(14, name.size() - 14);
    if (!t || *t < 2) return std::nullopt;
    take = *t;
  }
  return std::pair(key, take);
}

// The extensions are compared exactly by EveningFileOf, so ".dat" in small letters is not taken
// for entries. They are also the names of files already kept, which a changed text would no longer
// find.
std::string_view EveningExtension(EveningPart part) {
  switch (part) {
    case EveningPart::Entries:
      return ".DAT";
    case EveningPart::Isobars:
      return ".CNT";
    case EveningPart::RecordingOgg:
      return ".ogg";
    case EveningPart::RecordingWav:
      return ".wav";
    case EveningPart::Marks:
      return ".marks.txt";
    case EveningPart::Score:
      return ".score.txt";
    case EveningPart::Thumbnail:
      return ".thumb.svg";
  }
  return "";
}

std::optional<std::pair<std::string, EveningPart>> EveningFileOf(std::string_view path) {
  // The search begins after "2027/" and takes the first dot, so ".marks.txt" stays whole as the
  // extension. A path shorter than that finds no dot and is refused.
  const std::size_t dot = path.find('.', 5);
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view name = path.substr(0, dot), extension = path.substr(dot);
  if (!ParseEveningName(name)) return std::nullopt;
  for (EveningPart part : kEveningParts)
    if (EveningExtension(part) == extension) return std::pair(std::string(name), part);
  return std::nullopt;
}

std::optional<std::string>* EveningFiles::Part(EveningPart part) {
  // The cast is allowed because this overload runs on a non-const object; it spares a second copy
  // of the switch.
  return const_cast<std::optional<std::string>*>(std::as_const(*this).Part(part));
}

// A null pointer means that the part has no optional slot, which is so for the entries, kept in
// `entries` as a plain string. An empty optional means that the evening lacks the part. Loops over
// kEveningParts have to test both and treat the entries on their own.
const std::optional<std::string>* EveningFiles::Part(EveningPart part) const {
  switch (part) {
    case EveningPart::Entries:
      return nullptr;
    case EveningPart::Isobars:
      return &isobars;
    case EveningPart::RecordingOgg:
      return &recording_ogg;
    case EveningPart::RecordingWav:
      return &recording_wav;
    case EveningPart::Marks:
      return &marks;
    case EveningPart::Score:
      return &score;
    case EveningPart::Thumbnail:
      return &thumbnail;
  }
  return nullptr;
}

// The three losses are indexed as kPartNames is. ParseScoreFile refuses a file in which they do
// not add up to published less right, so a change to the counting must keep that sum.
EveningScore ScoreOf(const CheckEntries& typed, const CheckEntries& published) {
  const CheckResult whole = CheckTranscription(typed, published);
  EveningScore score{whole.right, whole.published, {0, 0, 0}};
  // Each part on its own, by the same rule: what the part lost of its own
  // published fields.
  for (int part = 0; part < 3; ++part) {
    CheckEntries t, p;
    if (part == 0) t.stations = typed.stations, p.stations = published.stations;
    if (part == 1) t.ships = typed.ships, p.ships = published.ships;
    if (part == 2) t.items = typed.items, p.items = published.items;
    const CheckResult r = CheckTranscription(t, p);
    score.lost[part] = r.published - r.right;
  }
  return score;
}

namespace {
// These words are written to the score files and matched when they are read, and their order is
// that of EveningScore::lost. Changing either makes score files already kept unreadable or credits
// losses to the wrong part.
constexpr std::string_view kPartNames[3] = {"各地の天気", "船舶の報告", "漁業気象"};
constexpr std::string_view kScoreHead = "照合 ";
}  // namespace

// With 93 of 100 right and losses of 4, 1 and 2, the file begins "照合 93/100", followed by three
// lines of a part name and its number. The blank line parts these from the report, which
// ParseScoreFile does not read.
std::string ScoreFileText(const EveningScore& score, std::string_view report) {
  std::string out =
      std::string(kScoreHead) + std::to_string(score.right) + "/" + std::to_string(score.published) + "\n";
  for (int part = 0; part < 3; ++part)
    out += std::string(kPartNames[part]) + " " + std::to_string(score.lost[part]) + "\n";
  out += "\n";
  out += report;
  return out;
}

// Takes the four leading lines from `text` and ignores the rest. Any departure from the written
// form gives nullopt, so a score is read whole or not at all.
std::optional<EveningScore> ParseScoreFile(std::string_view text) {
  auto line = [&]() -> std::optional<std::string_view> {
    const std::size_t end = text.find('\n');
    // A line counts only with its line feed, so a file cut off inside the last count is not read
    // as a smaller number.
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view l = text.substr(0, end);
    text.remove_prefix(end + 1);
    // Lets a file saved with CR LF line ends be read as well.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  };
  // A count of fields: 1 to 6 digits, nothing else.
  auto count = [](std::string_view s) -> std::optional<int> {
    // Six digits keep the value, and the sum of three such losses, well within an int.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  EveningScore score;
  auto head = line();
  if (!head || head->substr(0, kScoreHead.size()) != kScoreHead) return std::nullopt;
  head->remove_prefix(kScoreHead.size());
  const std::size_t slash = head->find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto right = count(head->substr(0, slash)), published = count(head->substr(slash + 1));
  if (!right || !published || *right > *published) return std::nullopt;
  score.right = *right;
  score.published = *published;
  int lost_sum = 0;
  for (int part = 0; part < 3; ++part) {
    auto l = line();
    // The length is tested before the character after the name is looked at, which has to be a
    // blank.
    if (!l || l->substr(0, kPartNames[part].size()) != kPartNames[part] || l->size() <= kPartNames[part].size() ||
        (*l)[kPartNames[part].size()] != ' ')
      return std::nullopt;
    auto lost = count(l->substr(kPartNames[part].size() + 1));
    if (!lost) return std::nullopt;
    score.lost[part] = *lost;
    lost_sum += *lost;
  }
  // Ties the two halves of the head together: 93/100 needs losses that add up to 7.
  if (lost_sum != score.published - score.right) return std::nullopt;
  return score;
}

// A tie goes to the earlier part, as a later one has to be strictly greater: losses of 2, 5 and 5
// give part 1. Nothing lost gives nullopt rather than part 0.
std::optional<int> WorstPart(const EveningScore& score) {
  int worst = 0;
  for (int part = 1; part < 3; ++part)
    if (score.lost[part] > score.lost[worst]) worst = part;
  if (score.lost[worst] == 0) return std::nullopt;
  return worst;
}

// Makes the small picture by changing the two size attributes of the root element and copying the
// rest. The viewBox keeps the original size, so a viewer scales the whole drawing. An SVG whose
// root is laid out otherwise gives nullopt.
std::optional<std::string> ThumbnailOfSvg(std::string_view map_svg, int width) {
  // The map writer's root element: width="W" height="H" viewBox="0 0 W H".
  const std::size_t root = map_svg.find("<svg ");
  if (root == std::string_view::npos || width <= 0) return std::nullopt;
  const std::size_t w_at = map_svg.find(" width=\"", root), h_at = map_svg.find(" height=\"", root);
  const std::size_t close = map_svg.find('>', root);
  // The height must begin right after the closing quote of the width, and before the end of the
  // root tag; this keeps attributes of later elements from being taken for those of the root.
  if (w_at == std::string_view::npos || h_at != map_svg.find("\"", w_at + 8) + 1 || close < h_at) return std::nullopt;
  auto number = [&](std::size_t at, std::size_t& end) -> std::optional<long> {
    long v = 0;
    std::size_t i = at;
    while (i < map_svg.size() && map_svg[i] >= '0' && map_svg[i] <= '9' && i - at < 6)
      v = v * 10 + (map_svg[i++] - '0');
    // The digits must run up to the closing quote, so "640px" or a seventh digit is refused. `end`
    // is left on that quote.
    if (i == at || i >= map_svg.size() || map_svg[i] != '"') return std::nullopt;
    end = i;
    return v;
  };
  std::size_t w_end = 0, h_end = 0;
  auto w = number(w_at + 8, w_end), h = number(h_at + 9, h_end);
  if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  // Adding half the width before dividing rounds to the nearest: a map of 600 by 400 at width 100
  // gives (40000 + 300) / 600 = 67, not 66. A very flat map still gets a height of 1 below.
  const long height = (static_cast<long>(width) * *h + *w / 2) / *w;
  std::string out(map_svg.substr(0, w_at + 8));
  out += std::to_string(width) + "\" height=\"" + std::to_string(std::max(1L, height));
  // h_end is the position of the old closing quote, so the copied tail closes the new height.
  out += map_svg.substr(h_end);
  return out;
}

// Stations count when StationReported accepts them, whereas ships and items count by their number.
// Entries that cannot be parsed give the parser's error.
std::variant<int, FileError> ReportsIn(std::string_view entries) {
  auto parsed = ParseObservationFile(entries);
  if (auto* e = std::get_if<FileError>(&parsed)) return *e;
  const auto& data = std::get<ObservationFileData>(parsed);
  const int stations = static_cast<int>(std::count_if(data.stations.begin(), data.stations.end(),
                                                      [](const StationReading& r) { return StationReported(r); }));
  return stations + static_cast<int>(data.ships.size() + data.items.size());
}

namespace {

std::string PathOf(const std::string& folder, const std::string& name, EveningPart part) {
  return folder + "/" + name + std::string(EveningExtension(part));
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a file
  // in the way.
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

// Collects the names first and then reads each evening. Entries that cannot be read or parsed put
// the evening among the problems and leave it out of the list; a score that cannot be parsed is a
// problem too, but the evening stays, without a score. A folder that cannot be opened gives an
// empty listing.
ArchiveListing ListArchive(const std::string& folder) {
  ArchiveListing listing;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator year(folder, ec), end; !ec && year != end; year.increment(ec)) {
    const std::string y = year->path().filename().string();
    if (y.size() != 4 || !year->is_directory(ec)) continue;
    std::error_code inner;
    for (fs::directory_iterator file(year->path(), inner), fend; !inner && file != fend; file.increment(inner)) {
      auto of = EveningFileOf(y + "/" + file->path().filename().string());
      // The entries alone make an evening, so it is listed once however many parts it has, and
      // parts without a .DAT are passed over.
      if (of && of->second == EveningPart::Entries) names.push_back(of->first);
    }
  }
  for (const std::string& name : names) {
    auto bytes = ReadWholeFile(PathOf(folder, name, EveningPart::Entries));
    if (auto* e = std::get_if<FileError>(&bytes)) {
      listing.problems.push_back(name + ".DAT: " + e->message);
      continue;
    }
    auto reports = ReportsIn(std::get<std::string>(bytes));
    if (auto* e = std::get_if<FileError>(&reports)) {
      listing.problems.push_back(name + ".DAT: " + e->message);
      continue;
    }
    // Needs no test: the name came from EveningFileOf, which has parsed it already.
    auto parsed = ParseEveningName(name);
    ArchivedEvening evening{name, parsed->first, parsed->second, std::get<int>(reports), std::nullopt};
    // Most likely just absent, so a failed read is no problem to report; a file that was read but
    // makes no sense is.
    auto score = ReadWholeFile(PathOf(folder, name, EveningPart::Score));
    if (auto* s = std::get_if<std::string>(&score)) {
      evening.score = ParseScoreFile(*s);
      if (!evening.score) listing.problems.push_back(name + ".score.txt: 照合の結果として読めません。");
    }
    evening.has_isobars = Exists(PathOf(folder, name, EveningPart::Isobars));
    evening.has_recording = Exists(PathOf(folder, name, EveningPart::RecordingOgg)) ||
                            Exists(PathOf(folder, name, EveningPart::RecordingWav));
    evening.has_thumbnail = Exists(PathOf(folder, name, EveningPart::Thumbnail));
    listing.evenings.push_back(std::move(evening));
  }
  // Newest first, and of one hour the later take first. The take is compared as a number, so 10
  // ranks above 2, which the names as text would not give.
  std::sort(listing.evenings.begin(), listing.evenings.end(), [](const ArchivedEvening& a, const ArchivedEvening& b) {
    return std::pair(a.key, a.take) > std::pair(b.key, b.take);
  });
  std::sort(listing.problems.begin(), listing.problems.end());
  return listing;
}

// A name is free when none of its parts exists; a recording left without its entries keeps the
// name taken, so a new evening does not inherit it. The search ends at 99, the highest take that
// ParseEveningName accepts.
std::string FreeEveningName(const std::string& folder, const EveningKey& key) {
  for (int take = 1;; ++take) {
    const std::string name = EveningName(key, take);
    bool taken = false;
    for (EveningPart part : kEveningParts) taken = taken || Exists(PathOf(folder, name, part));
    if (!taken || take == 99) return name;
  }
}

std::string NameForFiling(const std::string& folder, const std::string& filed_as, const EveningKey& key) {
  // An evening filed before under the same date and hour is filed over itself, take included. An
  // empty `filed_as` does not parse, and a changed date or hour does not match, so both get a
  // fresh name.
  if (auto before = ParseEveningName(filed_as); before && before->first == key) return filed_as;
  return FreeEveningName(folder, key);
}

// The share right over time, oldest first, the reverse of ListArchive's order. Evenings without a
// score or with nothing published are left out, the latter because the share divides by
// `published`: 93 of 100 gives 0.93.
std::vector<ScorePoint> ScoreSeries(const std::vector<ArchivedEvening>& evenings) {
  std::vector<ScorePoint> points;
  for (const ArchivedEvening& e : evenings)
    if (e.score && e.score->published > 0)
      points.push_back({e.name, e.key, double(e.score->right) / e.score->published, WorstPart(*e.score)});
  std::sort(points.begin(), points.end(), [](const ScorePoint& a, const ScorePoint& b) {
    return std::pair(a.key, a.name) < std::pair(b.key, b.name);
  });
  return points;
}

// Files an evening in three stages: everything is checked, the new files are prepared and
// committed together, and then parts the evening no longer has are removed. `recording` is the
// path of a sound file to copy, or empty; it takes precedence over bytes in `files` for the same
// part.
std::optional<FileError> FileEvening(const std::string& folder, const std::string& name, const EveningFiles& files,
                                     const std::string& recording) {
  if (!ParseEveningName(name)) return FileError{"記録の名前が正しくありません。"};
  std::optional<EveningPart> recording_part;
  if (!recording.empty()) {
    std::string extension = fs::path(recording).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".ogg")
      recording_part = EveningPart::RecordingOgg;
    else if (extension == ".wav")
      recording_part = EveningPart::RecordingWav;
    else
      return FileError{"録音「" + recording + "」は .ogg でも .wav でもありません。"};
  }
  // Refuses entries that ListArchive could not read back, before anything is written.
  if (auto parsed = ParseObservationFile(files.entries); std::holds_alternative<FileError>(parsed))
    return std::get<FileError>(parsed);
  std::error_code ec;
  const fs::path year = fs::path(folder) / name.substr(0, 4);
  // The archive folder has to exist already; just the year folder is made here.
  if (!fs::is_directory(folder, ec)) return FileError{"記録のフォルダーが見つかりません。"};
  fs::create_directory(year, ec);
  // An error is no matter when the year folder is there all the same.
  if (ec && !fs::is_directory(year)) return FileError{"記録のフォルダーを作れませんでした。"};
  TwoPhaseSave save;
  if (auto e = save.Prepare(PathOf(folder, name, EveningPart::Entries), files.entries)) return e;
  for (EveningPart part : kEveningParts) {
    const auto* bytes = files.Part(part);
    if (part == recording_part) {
      const std::string kept = PathOf(folder, name, part);
      std::error_code same;
      // The evening's own recording, opened from the archive: already there.
      if (fs::equivalent(recording, kept, same)) continue;
      if (auto e = save.PrepareCopy(kept, recording)) return FileError{"録音「" + recording + "」: " + e->message};
      continue;
    }
    if (bytes && *bytes)
      if (auto e = save.Prepare(PathOf(folder, name, part), **bytes)) return e;
  }
  if (auto e = save.Commit()) return e;
  // True when the caller brings no recording in any form. The kept sound then stays, and so do its
  // marks unless new ones are given.
  const bool recording_parts_kept = !recording_part && !files.recording_ogg && !files.recording_wav;
  // Runs after the commit, so a save that fails has not cost the evening its old parts. If a new
  // .ogg replaces a kept .wav, recording_part is the .ogg and is skipped, while the .wav has an
  // empty slot and is removed; otherwise the evening would keep two recordings.
  for (EveningPart part : kEveningParts) {
    const auto* bytes = files.Part(part);
    if (part == recording_part) continue;
    // Filed again without knowing of a recording: what it kept stays.
    if (recording_parts_kept && (part == EveningPart::RecordingOgg || part == EveningPart::RecordingWav ||
                                 (part == EveningPart::Marks && !files.marks)))
      continue;
    // The entries have a null pointer here and are left alone. A failed removal is ignored, as the
    // new files are already in place.
    if (bytes && !*bytes) {
      std::error_code ignored;
      fs::remove(PathOf(folder, name, part), ignored);
    }
  }
  return std::nullopt;
}

// A part that does not exist leaves its slot empty, but one that exists and cannot be read fails
// the whole evening, so a caller does not mistake it for absent and drop it.
std::variant<EveningFiles, FileError> ReadEvening(const std::string& folder, const std::string& name) {
  if (!ParseEveningName(name)) return FileError{"記録の名前が正しくありません。"};
  EveningFiles files;
  auto entries = ReadWholeFile(PathOf(folder, name, EveningPart::Entries));
  if (auto* e = std::get_if<FileError>(&entries)) return *e;
  files.entries = std::move(std::get<std::string>(entries));
  for (EveningPart part : kEveningParts) {
    auto* slot = files.Part(part);
    if (!slot) continue;
    const std::string path = PathOf(folder, name, part);
    if (!Exists(path)) continue;
    auto bytes = ReadWholeFile(path);
    if (auto* e = std::get_if<FileError>(&bytes))
      return FileError{name + std::string(EveningExtension(part)) + ": " + e->message};
    *slot = std::move(std::get<std::string>(bytes));
  }
  return files;
}

std::optional<FileError> DeleteEvening(const std::string& folder, const std::string& name) {
  if (!ParseEveningName(name)) return FileError{"記録の名前が正しくありません。"};
  for (EveningPart part : kEveningParts) {
    // The entries go last: when another part cannot be removed, the evening is still listed and
    // can be deleted again.
    if (part == EveningPart::Entries) continue;
    std::error_code ec;
    fs::remove(PathOf(folder, name, part), ec);
    if (ec) return FileError{"記録のファイルを消せませんでした。"};
  }
  std::error_code ec;
  // remove returns false without an error when there was no such file, which tells an evening
  // already gone from one that could not be deleted. For the other parts a missing file is normal.
  if (!fs::remove(PathOf(folder, name, EveningPart::Entries), ec) || ec)
    return FileError{ec ? "記録のファイルを消せませんでした。" : "その記録はもうありません。"};
  return std::nullopt;
}

// The members are named as in the archive folder, year and slash included, which is the form
// EveningFileOf takes apart on import. Parts an evening lacks are left out.
std::vector<ZipMember> ArchiveMembers(const std::vector<std::pair<std::string, EveningFiles>>& evenings) {
  std::vector<ZipMember> members;
  for (const auto& [name, files] : evenings) {
    members.push_back({name + ".DAT", files.entries});
    for (EveningPart part : kEveningParts) {
      const auto* bytes = files.Part(part);
      if (bytes && *bytes) members.push_back({name + std::string(EveningExtension(part)), **bytes});
    }
  }
  return members;
}

// Accepts the zip as a whole or not at all: one foreign member, an evening without its .DAT or
// entries that do not parse refuse it. The members may come in any order, as the map gathers them
// by name, and the result is in name order.
std::variant<std::vector<std::pair<std::string, EveningFiles>>, FileError> EveningsOfZip(std::string_view zip) {
  auto read = ReadStoredZip(zip);
  if (auto* e = std::get_if<FileError>(&read)) return *e;
  std::map<std::string, EveningFiles> evenings;
  std::map<std::string, bool> has_entries;
  for (auto& member : std::get<std::vector<ZipMember>>(read)) {
    auto of = EveningFileOf(member.name);
    if (!of) return FileError{"記録のファイルではないものが入っています: " + member.name};
    EveningFiles& files = evenings[of->first];
    if (of->second == EveningPart::Entries) {
      files.entries = std::move(member.bytes);
      has_entries[of->first] = true;
    } else {
      *files.Part(of->second) = std::move(member.bytes);
    }
  }
  std::vector<std::pair<std::string, EveningFiles>> out;
  for (auto& [name, files] : evenings) {
    if (!has_entries[name]) return FileError{name + ".DAT がありません。"};
    if (auto parsed = ParseObservationFile(files.entries); auto* e = std::get_if<FileError>(&parsed))
      return FileError{name + ".DAT: " + e->message};
    out.emplace_back(name, std::move(files));
  }
  return out;
}

// Decides what an import would file, without writing; `kept` answers what the archive has under a
// name, nullopt when it is free. An evening is added under its own name, counted as the same when
// equal files are kept, or given another take.
ImportPlan PlanImport(const std::vector<std::pair<std::string, EveningFiles>>& incoming,
                      const std::function<std::optional<EveningFiles>(const std::string& name)>& kept) {
  ImportPlan plan;
  // Names this import has already given out, which `kept` cannot know of yet. If "2027/01-04-18"
  // has to move to take 2, an incoming "2027/01-04-18-2" finds that name planned and goes on to
  // take 3.
  std::map<std::string, bool> planned;
  for (const auto& [name, files] : incoming) {
    auto existing = kept(name);
    if (!existing && !planned[name]) {
      plan.to_file.emplace_back(name, files);
      planned[name] = true;
      ++plan.outcome.added;
      continue;
    }
    if (existing && *existing == files) {
      ++plan.outcome.same;
      continue;
    }
    // Another take-down of the same hour: the first take free both in what
    // is kept and in what this import files. A later take already there
    // with the same files is the same evening, imported before.
    const auto key = ParseEveningName(name)->first;
    bool done = false;
    // The search begins at 2 whatever take the incoming name has, since the first take is its name
    // without a suffix.
    for (int take = 2; take <= 99 && !done; ++take) {
      const std::string other = EveningName(key, take);
      if (planned[other]) continue;
      auto there = kept(other);
      if (there && *there == files) {
        ++plan.outcome.same;
        done = true;
      } else if (!there) {
        plan.to_file.emplace_back(other, files);
        planned[other] = true;
        ++plan.outcome.renamed;
        done = true;
      }
    }
  }
  return plan;
}

namespace {
// A name that is taken by files no evening can equal (entries no
// observation file has), so an import never files over them.
EveningFiles Occupied() {
  EveningFiles files;
  // The length is given because a literal starting with a zero byte would otherwise make an empty
  // string.
  files.entries = std::string("\0", 1);
  return files;
}
}  // namespace

// Plans against the folder first and writes after, with one save for all evenings, so they are
// committed together. Evenings already kept are not overwritten: PlanImport files under names that
// `kept` reports free.
std::variant<ImportOutcome, FileError> ImportArchive(const std::string& folder, std::string_view zip) {
  auto evenings = EveningsOfZip(zip);
  if (auto* e = std::get_if<FileError>(&evenings)) return *e;
  std::optional<FileError> unreadable;
  // Gives nullopt for a free name, the files of a kept evening, or Occupied for parts without
  // entries and for an evening that cannot be read. The first read error is remembered, as this
  // function can return no error itself.
  auto kept = [&](const std::string& name) -> std::optional<EveningFiles> {
    if (!Exists(PathOf(folder, name, EveningPart::Entries))) {
      for (EveningPart part : kEveningParts)
        if (Exists(PathOf(folder, name, part))) return Occupied();
      return std::nullopt;
    }
    auto read = ReadEvening(folder, name);
    if (auto* e = std::get_if<FileError>(&read)) {
      if (!unreadable) unreadable = *e;
      return Occupied();
    }
    return std::get<EveningFiles>(read);
  };
  ImportPlan plan = PlanImport(std::get<0>(evenings), kept);
  // Tested before the first folder is made: the plan treated an unreadable evening as different,
  // which it may not be, so the plan is dropped.
  if (unreadable) return *unreadable;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return FileError{"記録のフォルダーが見つかりません。"};
  TwoPhaseSave save;
  for (const auto& [name, files] : plan.to_file) {
    const fs::path year = fs::path(folder) / name.substr(0, 4);
    fs::create_directory(year, ec);
    if (ec && !fs::is_directory(year)) return FileError{"記録のフォルダーを作れませんでした。"};
    if (auto e = save.Prepare(PathOf(folder, name, EveningPart::Entries), files.entries)) return *e;
    for (EveningPart part : kEveningParts) {
      const auto* bytes = files.Part(part);
      if (bytes && *bytes)
        if (auto e = save.Prepare(PathOf(folder, name, part), **bytes)) return *e;
    }
  }
  if (auto e = save.Commit()) return *e;
  return plan.outcome;
}

// One problem in the listing, even an unreadable score, refuses the export, so a zip does not pass
// for complete while lacking something. The listing is newest first and is therefore walked
// backwards.
std::variant<std::string, FileError> ExportArchive(const std::string& folder) {
  ArchiveListing listing = ListArchive(folder);
  if (!listing.problems.empty()) return FileError{"読めない記録があります: " + listing.problems.front()};
  std::vector<std::pair<std::string, EveningFiles>> evenings;
  // Oldest first, as they were taken down.
  for (auto it = listing.evenings.rbegin(); it != listing.evenings.rend(); ++it) {
    auto read = ReadEvening(folder, it->name);
    if (auto* e = std::get_if<FileError>(&read)) return *e;
    evenings.emplace_back(it->name, std::move(std::get<EveningFiles>(read)));
  }
  return WriteStoredZip(ArchiveMembers(evenings));
}

}  // namespace soraz
