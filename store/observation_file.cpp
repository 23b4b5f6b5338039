/*
 * Converts the store's station, ship and fishery reports to a three-section Shift-JIS text and
 * back. The writer and the parser share no format table: they agree only through the order and
 * number of fields, so a column, heading or blank line changed in one must be changed in the
 * other. Parsing collects all sections in a data object and returns an error at the first bad
 * count or missing field; only ApplyObservationFile changes the store, replacing the old reports
 * with the parsed ones.
 */
#include "store/observation_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "store/codes.h"
#include "store/file_fields.h"
#include "store/observation_entry.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

// The titles go into the file and into the error messages.
constexpr std::string_view kStationTitle = "各地の天気";
constexpr std::string_view kShipTitle = "船舶の報告";
constexpr std::string_view kFisheryTitle = "漁業気象";
// The parser takes each heading as a single field, so a comma inside one would shift all the
// fields after it.
constexpr std::string_view kStationHeading = " 地 名　　　風向　風力　天気　 気圧　気温";
constexpr std::string_view kShipHeading = " 北緯 東経   風向   風力  天気　気圧";
constexpr std::string_view kFisheryHeading = "  種 類 　北緯　東経　 気圧";

// Keeps loops over the store's counts inside its tables; a negative count is treated as 0.
int Bounded(int count) { return std::clamp(count, 0, kCapacity); }

std::string_view StationWeather(const std::array<int32_t, 6>& d) {
  return StationReported(d) ? WeatherName(d[field::kWeather]) : WeatherName(kUnknownWeather);
}

// A ship has no temperature to consider, so force 0 and pressure 0 are enough to write its weather
// as unknown, whatever code is stored.
std::string_view ShipWeather(const std::array<int32_t, 6>& d) {
  return d[field::kForce] == 0 && d[field::kPressure] == 0 ? WeatherName(kUnknownWeather)
                                                           : WeatherName(d[field::kWeather]);
}

// In the file a calm wind has no direction.
std::string_view FileDirection(const std::array<int32_t, 6>& d) {
  // Direction 5 with force 0 is written as an empty name, so that direction does not survive a
  // save.
  return d[field::kForce] == 0 ? std::string_view() : DirectionName(d[field::kDirection]);
}

// The code is the position of the name in its table, so reordering a table changes the codes that
// reading yields. The name must match exactly.
template <std::size_t N>
int32_t CodeOf(const std::array<std::string_view, N>& names, std::string_view name, int32_t otherwise) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? otherwise : static_cast<int32_t>(it - names.begin());
}

// An unlisted direction name becomes 0 and does not make the reading fail.
int32_t DirectionCode(std::string_view name) { return CodeOf(kDirectionNames, name, 0); }
int32_t WeatherCode(std::string_view name) {
  // An unlisted weather gets the code one past the last name, so it cannot be mistaken for a
  // listed one: a table of 15 names, codes 0 to 14, would give 15.
  return CodeOf(kWeatherNames, name, static_cast<int32_t>(kWeatherNames.size()));
}

// Gives all N fields or nothing. Fields read before the end was met are already gone from the
// stream, so the callers give up on nullopt and do not try again.
template <std::size_t N>
std::optional<std::array<std::string, N>> Take(FieldStream& in) {
  std::array<std::string, N> fields;
  for (auto& f : fields) {
    auto next = in.Next();
    if (!next) return std::nullopt;
    f = std::move(*next);
  }
  return fields;
}

FileError CutShort(std::string_view section) {
  return {"ファイルが途中で終わっています（" + std::string(section) + "）。"};
}

// The counts share the pressure point list: `used` entries are taken by the
// sections before, `with` names them for the message.
std::variant<int, FileError> Count(const std::string& field, std::string_view section, int used,
                                   std::string_view with) {
  auto value = CountValue(field);
  std::string name(section);
  if (!value) return FileError{name + "の件数が数字ではありません。"};
  if (*value < 0) return FileError{name + "の件数 " + std::to_string(*value) + " は正しくありません。"};
  // If kLastPointIndex were 200 and 150 entries were used, a count of 50 would pass and 51 would
  // be refused. The value is narrowed to int only after both bounds hold.
  if (*value > kLastPointIndex - used)
    return FileError{name + "の件数 " + std::to_string(*value) + " が多すぎます（" + std::string(with) +
                     std::to_string(kLastPointIndex) + " 件まで）。"};
  return static_cast<int>(*value);
}

}  // namespace

// Raises negative report values to 0 in the rows in use, so -3 becomes 0. It walks the field
// indices from kDirection to kPressure as one run and leaves positions alone. WriteObservationFile
// does not call it and writes the values as they stand.
void NormaliseNegatives(ObservationStore& s) {
  auto positive = [](int32_t& v) { v = std::max(v, 0); };
  for (int i = 0; i < Bounded(s.TitenSu); ++i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) positive(s.TenkiData[i][f]);
  for (int i = 0; i < Bounded(s.SenpakuSu); ++i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) positive(s.SenpakuData[i][f]);
  for (int i = 0; i < Bounded(s.GyogyouSu); ++i) positive(s.GyogyouKiatu[i]);
}

std::string WriteObservationFile(const ObservationStore& s) {
  // The bounded counts serve both the title lines and the loops, so the number announced always
  // equals the rows that follow.
  const int stations = Bounded(s.TitenSu), ships = Bounded(s.SenpakuSu), items = Bounded(s.GyogyouSu);
  std::string text;
  auto line = [&text](const std::string& l) { text += l + std::string(kLineEnd); };

  line(std::string(kStationTitle) + "," + IntegerItem(stations));
  line(std::string(kStationHeading));
  for (int i = 0; i < stations; ++i) {
    const auto& d = s.TenkiData[i];
    // The summit station's pressure column is left blank but still written, because the parser
    // expects six fields in every station row.
    const bool mount = !ReportsSeaLevelPressure(s.TitenMei[i]);
    line(PadRight(s.TitenMei[i], 10) + "," + PadRight(FileDirection(d), 6) + "," + IntegerColumn(d[field::kForce], 3) +
         " ," + PadRight(StationWeather(d), 6) + "," +
         (mount ? PadLeft("", 5) : IntegerColumn(d[field::kPressure], 5)) + " ," +
         IntegerColumn(d[field::kTemperature], 4));
  }

  // This blank line is part of the format: the parser counts it as the first of four heading
  // fields.
  line("");
  line(std::string(kShipTitle) + "," + IntegerItem(ships));
  line(std::string(kShipHeading));
  for (int i = 0; i < ships; ++i) {
    const auto& d = s.SenpakuData[i];
    line(IntegerColumn(s.SenpakuIti[i][field::kLatitude], 4) + " ," +
         IntegerColumn(s.SenpakuIti[i][field::kLongitude], 4) + " ," + PadRight(FileDirection(d), 6) + "," +
         IntegerColumn(d[field::kForce], 3) + " ," + PadRight(ShipWeather(d), 6) + "," +
         IntegerColumn(d[field::kPressure], 5));
  }

  line("");
  line(std::string(kFisheryTitle) + "," + IntegerItem(items));
  line(std::string(kFisheryHeading));
  for (int i = 0; i < items; ++i)
    line(PadRight(s.GyogyouSyurui[i], 8) + "," + IntegerColumn(s.GyogyouIti[i][field::kLatitude], 4) + " ," +
         IntegerColumn(s.GyogyouIti[i][field::kLongitude], 4) + " ," + IntegerColumn(s.GyogyouKiatu[i], 5));

  return ShiftJisForFile(text);
}

// Reads the sections strictly in order, as each count tells how many rows to take before the next
// heading begins. The store is not needed here, so a failure leaves it unchanged.
std::variant<ObservationFileData, FileError> ParseObservationFile(std::string_view bytes) {
  auto text = FromShiftJis(bytes);
  if (!text) return FileError{"Shift-JIS のテキストファイルではありません。"};
  FieldStream in(*text);
  ObservationFileData data;

  // The section titles are not compared: the sections are known by place.
  auto station_head = Take<3>(in);  // title, count, heading
  if (!station_head) return CutShort(kStationTitle);
  // The count is field 1 here but field 2 in the later sections, which begin with a blank line.
  auto stations = Count((*station_head)[1], kStationTitle, 0, "");
  if (auto* e = std::get_if<FileError>(&stations)) return *e;
  for (int i = 0; i < std::get<int>(stations); ++i) {
    auto f = Take<6>(in);
    if (!f) return CutShort(kStationTitle);
    // The braces fill the row by position, so the order here must follow the members of the row
    // type as well as the columns written.
    data.stations.push_back({(*f)[0], DirectionCode((*f)[1]), LeadingInteger((*f)[2]), WeatherCode((*f)[3]),
                             LeadingInteger((*f)[4]), LeadingInteger((*f)[5])});
  }

  auto ship_head = Take<4>(in);  // empty line, title, count, heading
  if (!ship_head) return CutShort(kShipTitle);
  // Stations already read reduce the room for ships, and both together reduce the room for fishery
  // items below.
  auto ships = Count((*ship_head)[2], kShipTitle, static_cast<int>(data.stations.size()), "各地の天気と合わせて ");
  if (auto* e = std::get_if<FileError>(&ships)) return *e;
  for (int i = 0; i < std::get<int>(ships); ++i) {
    auto f = Take<6>(in);
    if (!f) return CutShort(kShipTitle);
    data.ships.push_back({LeadingInteger((*f)[0]), LeadingInteger((*f)[1]), DirectionCode((*f)[2]),
                          LeadingInteger((*f)[3]), WeatherCode((*f)[4]), LeadingInteger((*f)[5])});
  }

  auto fishery_head = Take<4>(in);
  if (!fishery_head) return CutShort(kFisheryTitle);
  auto items = Count((*fishery_head)[2], kFisheryTitle, static_cast<int>(data.stations.size() + data.ships.size()),
                     "各地の天気、船舶の報告と合わせて ");
  if (auto* e = std::get_if<FileError>(&items)) return *e;
  for (int i = 0; i < std::get<int>(items); ++i) {
    auto f = Take<4>(in);
    if (!f) return CutShort(kFisheryTitle);
    data.items.push_back({(*f)[0], LeadingInteger((*f)[1]), LeadingInteger((*f)[2]), LeadingInteger((*f)[3])});
  }
  // Whatever follows the last item is not part of the bulletin.
  return data;
}

// Replaces the reports in the store. The clearing loops must run before the counts are
// overwritten, since they use the old counts to find the old rows; otherwise values beyond a
// shorter new list would remain.
void ApplyObservationFile(ObservationStore& s, const ObservationFileData& data) {
  // The old ship and fishery rows go, and their values with them.
  for (int i = 0; i < Bounded(s.SenpakuSu); ++i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) s.SenpakuData[i][f] = 0;
  for (int i = 0; i < Bounded(s.GyogyouSu); ++i) s.GyogyouKiatu[i] = 0;

  // Names and fishery rows are written below without an index check of their own, so the bounds
  // are set here; surplus rows are dropped.
  const int stations = std::min<int>(data.stations.size(), kCapacity);
  const int ships = std::min<int>(data.ships.size(), kCapacity);
  const int items = std::min<int>(data.items.size(), kCapacity);

  s.TitenSu = static_cast<int16_t>(stations);
  for (int i = 0; i < stations; ++i) {
    const auto& r = data.stations[i];
    s.TitenMei[i] = r.name;
    // PutStationReport sets five of the six values, so the row is emptied first to keep nothing of
    // the station that stood there.
    s.TenkiData[i] = {};
    PutStationReport(s, i, {r.direction, r.force, r.weather, r.pressure, r.temperature});
  }
  s.SenpakuSu = static_cast<int16_t>(ships);
  for (int i = 0; i < ships; ++i) {
    // Emptied for the same reason: PutShipReport sets only four of the six.
    s.SenpakuData[i] = {};
    PutShipReport(s, i, data.ships[i]);
  }
  s.GyogyouSu = static_cast<int16_t>(items);
  for (int i = 0; i < items; ++i) {
    const auto& r = data.items[i];
    s.GyogyouSyurui[i] = r.kind;
    s.GyogyouIti[i][field::kLongitude] = r.longitude;
    s.GyogyouIti[i][field::kLatitude] = r.latitude;
    s.GyogyouKiatu[i] = r.pressure;
  }
  // The point list is cut back to the stations alone; the ships and fishery items just stored are
  // not counted in it here.
  s.KiatuTenSu = s.TitenSu;
  s.InvalidatePressureField();
}

}  // namespace soraz
