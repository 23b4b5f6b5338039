// The browser edition's entry point: bytes and options in, bytes out. The
// page's script (web/soraz.js) calls these functions; every rule behind them
// is the core's, called as soraz-render and the entry windows call it.
//
// A function returns a pointer to its result and leaves the result's length
// for soraz_result_size(); the result stays valid until the next call. Texts
// are UTF-8; structured results are JSON.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/buddy_check.h"
#include "engine/chart_page.h"
#include "engine/map_area.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "engine/svg_canvas.h"
#include "engine/tee_canvas.h"
#include "render/picture.h"
#include "render/render.h"
#include "render/render_options.h"
#include "store/archive.h"
#include "store/broadcast_marks.h"
#include "store/bulletin_model.h"
#include "store/codes.h"
#include "store/colour_list.h"
#include "store/entry_desk.h"
#include "store/entry_rows.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/program_words.h"
#include "store/spoken_script.h"
#include "store/transcription_check.h"
#include "web/bulletin_session.h"

namespace soraz {
namespace {

// Holds the bytes that the last Give handed out. It belongs to the module and the caller never
// frees it: a new Give replaces the string, so a pointer from an earlier call must be read or
// copied before the next one.
std::string result;

// Every function here that returns text goes through this one. The parameter is taken by value, so
// the new bytes are complete in a string of their own before `result` is overwritten. The length
// is read from `result` afterwards, so a zero byte inside a file doesn't cut it short.
const char* Give(std::string bytes) {
  result = std::move(bytes);
  return result.data();
}

// ---- JSON -------------------------------------------------------------------

std::string Json(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative there,
    // fall below 0x20 and be taken for a control character.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}
// Without it a literal would become a bool.
std::string Json(const char* s) { return Json(std::string_view(s)); }
// Object::Add picks among these overloads by the argument's type. An unsigned 64-bit number or a
// double converts equally well to bool, int and int64_t, so the call would be ambiguous. Callers
// therefore cast the first to int64_t and send the second through JsonNumber and Raw.
std::string Json(bool b) { return b ? "true" : "false"; }
std::string Json(int64_t n) { return std::to_string(n); }
std::string Json(int n) { return std::to_string(n); }
// Seconds to the millisecond are all a listener's timing needs.
std::string JsonNumber(double x) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  out << x;
  return out.str();
}

// Builds a JSON object member by member, in the order of the calls. The closing brace is not
// stored but added by Text, so Text can be called at any point and members can still follow.
class Object {
 public:
  template <typename T>
  Object& Add(const char* key, const T& value) {
    return Raw(key, Json(value));
  }
  // Takes a value that is JSON already, such as the text of a nested object or array, and puts it
  // in unescaped. A plain string given here would break the whole result. Keys aren't checked for
  // duplicates.
  Object& Raw(const char* key, const std::string& json) {
    text_ += (text_.empty() ? "{" : ",") + Json(std::string_view(key)) + ":" + json;
    return *this;
  }
  std::string Text() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// `each` turns one element into JSON and must not return an empty string: the comma is decided by
// whether anything follows the opening bracket yet. An empty range gives [].
template <typename Range, typename F>
std::string Array(const Range& range, F each) {
  std::string out = "[";
  for (const auto& x : range) out += (out.size() > 1 ? "," : "") + each(x);
  return out + "]";
}

// An object whose one member is "error". It also comes back from functions that otherwise return
// SVG or a file's text, so a caller has to tell the two apart before using the bytes.
std::string Error(const std::string& message) { return Object().Add("error", message).Text(); }

std::string ChangeJson(const Change& c) {
  Object o;
  o.Add("ok", c.ok);
  if (c.ok) {
    o.Add("changed", true).Add("index", c.index).Add("selected", c.selected);
    if (c.noted_date) o.Add("kansokubi", *c.noted_date);
  } else if (!c.message.empty()) {
    o.Add("message", c.message).Add("title", c.title);
  }
  return o.Text();
}

std::string ReviewJson(const std::vector<ReviewEntry>& review) {
  return Array(review, [](const ReviewEntry& e) { return Object().Add("line", e.line).Add("text", e.text).Text(); });
}

std::string HexOf(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string ReadJson(const ReadResult& r) {
  Object o;
  o.Add("ok", r.ok).Add("kind", r.kind);
  if (r.question) {
    // The read waits for the answer (soraz_answer).
    o.Raw("question", Object().Add("text", r.question->text).Add("title", r.question->title).Text());
    return o.Text();
  }
  if (r.cancelled) return o.Add("cancelled", true).Text();
  if (!r.saved_dat.empty()) o.Add("savedDat", HexOf(r.saved_dat));
  if (!r.ok) o.Add("message", r.message);
  o.Raw("review", ReviewJson(r.review));
  if (r.kind == "txt") {
    // The desktop's review window, and its reader's summary line alone.
    o.Add("reviewText", r.review_text);
    const std::size_t summary = r.review_text.find(" の文から入力しました");
    const std::size_t start = summary == std::string::npos ? 0 : r.review_text.rfind('\n', summary);
    const std::size_t from = summary == std::string::npos || start == std::string::npos ? 0 : start + 1;
    o.Add("summary", r.review_text.substr(from, r.review_text.find('\n', from) - from));
    o.Add("sentences", r.sentences).Add("stations", r.stations).Add("ships", r.ships).Add("items", r.items);
  }
  return o.Text();
}

// The lists by the names of their windows.
std::optional<EntryList> ListNamed(std::string_view window) {
  if (window == "Tenki1") return EntryList::Stations;
  if (window == "Kaiyou1") return EntryList::Ships;
  if (window == "Gyogyou") return EntryList::Items;
  return std::nullopt;
}

// ---- Drawing ------------------------------------------------------------------

struct MapOptions {
  ChartStyle style = ChartStyle::Classic;
  double interval = 2;
  MapLayers layers;
  std::optional<std::array<Colour, 11>> colours;
};

// The options as soraz-render reads them, so that a wrong one gets its
// message; nullopt after the message.
std::optional<MapOptions> ReadMapOptions(const char* style, double interval, const char* layers, const char* colours,
                                         std::string& message) {
  std::vector<std::string> args = {"--svg", "x.svg", "--style", style, "--interval"};
  std::ostringstream number;
  number.precision(17);
  number << interval;
  args.push_back(number.str());
  if (layers != nullptr && *layers != '\0') {
    args.push_back("--layers");
    args.push_back(layers);
  }
  if (colours != nullptr && *colours != '\0') args.insert(args.end(), {"--colours", colours});
  args.push_back("x.DAT");
  std::ostringstream err;
  std::optional<RenderOptions> o = ParseArguments(args, err);
  if (!o) {
    message = err.str();
    return std::nullopt;
  }
  MapOptions m;
  m.style = o->style;
  m.interval = o->interval;
  m.colours = o->colours;
  m.layers = MapLayers{o->layers.count("map") > 0, o->layers.count("isobars") > 0, o->layers.count("symbols") > 0,
                       o->layers.count("winds") > 0, o->layers.count("fronts") > 0};
  return m;
}

// The store with the map drawn onto `canvas` as soraz-render draws it.
ObservationStore DrawMap(const BulletinSession& session, const MapOptions& o, Canvas& target) {
  ObservationStore store = session.Counted();
  store.SetInterval(o.interval);
  store.Style = o.style;
  if (o.colours) store.IroSettei = *o.colours;
  target.SetBackColour(store.IroSettei[1]);
  TeeCanvas canvas({&target});
  canvas.SetForeColour(store.IroSettei[2]);
  canvas.SyncColours();
  DrawWholeMap(store, canvas, o.layers, session.FieldFromFile());
  return store;
}

// The sessions by the number the page holds. The map owns them, and a pointer from SessionOf is
// good until that session is freed or replaced by soraz_restore.
std::map<int, std::unique_ptr<BulletinSession>> sessions;
// Only ever counts up, so the number of a freed session isn't given out again and a late call with
// it finds nothing instead of another bulletin.
int next_session = 1;

// Returns nullptr for an unknown or freed number. Functions that take a session test this first,
// before they touch anything else.
BulletinSession* SessionOf(int id) {
  auto it = sessions.find(id);
  return it == sessions.end() ? nullptr : it->second.get();
}

const char* NoSession() { return Give(Error("no such session")); }

// Every drawing of a session starts alike: its session and its map
// options, each refused with its message when wrong; `draw` gives the bytes.
template <typename Draw>
const char* DrawnWith(int id, const char* style, double interval, const char* layers, const char* colours, Draw draw) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  std::string message;
  auto o = ReadMapOptions(style, interval, layers, colours, message);
  if (!o) return Give(Error(message));
  return Give(draw(*s, *o));
}

// A view onto the caller's memory, not a copy, so it may be used only while that memory stays in
// place. A zero or negative size gives an empty view; without the test a negative one would turn
// into a huge length.
std::string_view Bytes(const uint8_t* data, int size) {
  return std::string_view(reinterpret_cast<const char*>(data), size > 0 ? static_cast<std::size_t>(size) : 0);
}

// The one place that ties a box's name to its limits; soraz_constants, soraz_box_leave and
// soraz_key_passes all go through it. Names must match exactly, and an unknown one gives nullptr.
const NumericLimits* BoxLimits(std::string_view box) {
  if (box == "Huuryoku") return &kHuuryokuLimits;
  if (box == "Kiatu") return &kKiatuLimits;
  if (box == "Ondo") return &kOndoLimits;
  if (box == "Hokui") return &kHokuiLimits;
  if (box == "Toukei") return &kToukeiLimits;
  return nullptr;
}

// The folder of the staged satellite picture files.
constexpr const char* kPictureDir = "/soraz/picture";

std::string BaseName(const char* name) {
  std::string base = name != nullptr ? name : "";
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base = base.substr(slash + 1);
  return base;
}

// This and the two tables below are indexed by the number of an enumerator, with no range check.
// Their order must follow the enum's, and a new enumerator needs its name added here in the same
// place.
const char* kFindingKinds[] = {"pressure",    "shorthand",     "pressureRange", "wind",
                               "temperature", "contradiction", "notJudged"};
const char* kReportKinds[] = {"station", "ship", "fishery"};
// As the script file names the parts (soraz-render --script).
const char* kPartNames[] = {"opening", "stations", "ships", "fishery", "closing"};

}  // namespace
}  // namespace soraz

using namespace soraz;

extern "C" {

// Ask straight after the call that gave the pointer. Functions that return a number don't touch
// `result`, so after one of those this still tells the length of the last text.
EMSCRIPTEN_KEEPALIVE int soraz_result_size() { return static_cast<int>(result.size()); }

// {codes, layers, limits}
EMSCRIPTEN_KEEPALIVE const char* soraz_constants() {
  auto names = [](const auto& list) { return Array(list, [](std::string_view s) { return Json(s); }); };
  std::vector<std::string_view> stations;
  for (const StationEntry& s : kStations) stations.push_back(s.name);
  // The chart page prints the names the broadcast uses today.
  std::vector<std::string> printed_names;
  for (const StationEntry& s : kStations) printed_names.push_back(PrintedStationName(s.name));
  const std::vector<std::string_view> printed(printed_names.begin(), printed_names.end());
  const std::vector<std::string_view> markers = {kFromCentre, kFromThere};
  // In drawing order, as --layers names them.
  const std::vector<std::string_view> layers = {"map", "isobars", "symbols", "winds", "fronts"};
  Object limits;
  for (const char* box : {"Huuryoku", "Kiatu", "Ondo", "Hokui", "Toukei"}) {
    const NumericLimits* l = BoxLimits(box);
    limits.Raw(box, Object()
                        .Add("lower", l->lower)
                        .Add("upper", l->upper)
                        .Add("pressureShorthand", l->pressure_shorthand)
                        .Add("signedKeys", l->signed_keys)
                        .Text());
  }
  Object help;
  for (const char* window : {"Tenki1", "Kaiyou1", "Gyogyou"}) {
    const EntryList list = *ListNamed(window);
    help.Raw(window, Object()
                         .Add("title", std::string(EntryDesk::Help(list).title))
                         .Add("text", EntryDesk::HelpMessage(list))
                         .Text());
  }
  ObservationStore start;
  return Give(Object()
                  .Raw("help", help.Text())
                  .Raw("welcome", Object().Add("title", kWelcomeTitle).Add("text", WelcomeText()).Text())
                  .Add("checkBeforeDrawing", CheckBeforeDrawingQuestion())
                  .Raw("findingColumns", names(kFindingColumns))
                  .Add("programTitle", std::string(kProgramTitle))
                  .Add("colours", ColourListText(start.IroSettei))
                  .Raw("codes", Object()
                                    .Raw("directions", names(kDirectionNames))
                                    .Raw("weathers", names(kWeatherNames))
                                    .Raw("fisheryKinds", names(kFisheryKinds))
                                    .Raw("markers", names(markers))
                                    .Raw("stations", names(stations))
                                    .Raw("printedStations", names(printed))
                                    .Text())
                  .Raw("layers", names(layers))
                  .Raw("limits", limits.Text())
                  .Add("maxFileBytes", static_cast<int64_t>(kMaxPageBytes))
                  .Raw("sections", names(kSectionNames))
                  .Text());
}

// A satellite picture file for the next soraz_render, kept on the module's
// own file system under its base name (a beta set: its four files one after
// the other); soraz_render removes them. 1 done, 0 not.
EMSCRIPTEN_KEEPALIVE int soraz_stage_picture(const char* name, const uint8_t* data, int size) {
  const std::string base = BaseName(name);
  if (base.empty() || base == "." || base == "..") return 0;
  ::mkdir("/soraz", 0700);
  ::mkdir(kPictureDir, 0700);
  return SaveAtomically(std::string(kPictureDir) + "/" + base, std::string(Bytes(data, size))) ? 0 : 1;
}

// soraz-render itself on the module's own file system: the SVG it writes
// (the 3-D view's for `view` "3d"), or {"error"} with its messages. The
// correction script is `correct`'s text, the picture the staged file of
// that name, the section "h:Y" or "v:X". With `files`, a JSON object
// instead: {svg, cnt (the isobar file, base64), printed (what soraz-render
// printed: the answers of the script's presses)}.
EMSCRIPTEN_KEEPALIVE const char* soraz_render(const char* name, const uint8_t* data, int size, const char* style,
                                              double interval, const char* layers, const char* colours,
                                              const char* view, const char* correct, const char* image,
                                              const char* section, int files) {
  std::string base = BaseName(name);
  if (base.empty()) base = "input.DAT";
  ::mkdir("/soraz", 0700);
  const std::string input = "/soraz/" + base, output = "/soraz/map.svg", cnt = "/soraz/map.CNT";
  const std::string script = "/soraz/correct.txt";
  // The staged pictures go whatever happens.
  struct Unstage {
    ~Unstage() {
      std::error_code e;
      std::filesystem::remove_all(kPictureDir, e);
    }
  } unstage;
  if (auto e = SaveAtomically(input, std::string(Bytes(data, size)))) return Give(Error(e->message));
  const bool view3d = view != nullptr && std::string_view(view) == "3d";
  if (view != nullptr && *view != '\0' && !view3d)
    return Give(
        Object().Add("error", std::string("unknown view \"") + view + "\" (views: 3d)").Add("kind", "options").Text());
  std::vector<std::string> args = {view3d ? "--view3d" : "--svg", output, "--style", style};
  std::ostringstream number;
  number.precision(17);
  number << interval;
  args.insert(args.end(), {"--interval", number.str()});
  if (layers != nullptr && *layers != '\0') args.insert(args.end(), {"--layers", layers});
  if (colours != nullptr && *colours != '\0') args.insert(args.end(), {"--colours", colours});
  const bool correcting = correct != nullptr && *correct != '\0';
  if (correcting) {
    if (auto e = SaveAtomically(script, correct)) return Give(Error(e->message));
    args.insert(args.end(), {"--correct", script});
  }
  const std::string picture =
      image != nullptr && *image != '\0' ? std::string(kPictureDir) + "/" + BaseName(image) : "";
  if (!picture.empty()) args.insert(args.end(), {"--image", picture});
  if (section != nullptr && *section != '\0') args.insert(args.end(), {"--section", section});
  if (files) args.insert(args.end(), {"--cnt", cnt});
  args.push_back(input);
  std::ostringstream out, err;
  const int status = RenderMain(args, out, err, nullptr);
  std::remove(input.c_str());
  std::remove(script.c_str());
  if (status != 0) {
    std::remove(output.c_str());
    std::remove(cnt.c_str());
    std::string message = err.str();
    // The page names the files itself; the temporary places say nothing.
    auto replace = [&](const std::string& from, const std::string& to) {
      if (from.empty()) return;
      for (std::size_t at; (at = message.find(from)) != std::string::npos;) message.replace(at, from.size(), to);
    };
    replace(input, base);
    replace(script, "correct");
    replace(std::string(kPictureDir) + "/", "");
    return Give(Object().Add("error", message).Add("kind", status == 2 ? "options" : "input").Text());
  }
  auto svg = ReadWholeFile(output);
  std::remove(output.c_str());
  auto grid = files ? ReadWholeFile(cnt) : std::variant<std::string, FileError>(std::string());
  std::remove(cnt.c_str());
  if (auto* e = std::get_if<FileError>(&svg)) return Give(Error(e->message));
  if (auto* e = std::get_if<FileError>(&grid)) return Give(Error(e->message));
  if (!files) return Give(std::move(std::get<std::string>(svg)));
  return Give(Object()
                  .Add("svg", std::get<std::string>(svg))
                  .Add("cnt", Base64(std::get<std::string>(grid)))
                  .Add("printed", out.str())
                  .Text());
}

// Applies to a typed text what leaving the named box does, and returns both the text the box
// should then show and its value. No session is involved, and nothing is stored.
EMSCRIPTEN_KEEPALIVE const char* soraz_box_leave(const char* box, const char* text, const char* mae) {
  const NumericLimits* l = BoxLimits(box);
  if (!l) return Give(Error(std::string("no box ") + box));
  const LeftBox left = NumericBoxLeave(text, mae, *l);
  return Give(Object().Add("text", left.text).Add("value", left.value).Text());
}

// The weather code a typed text finds, -1 none.
EMSCRIPTEN_KEEPALIVE int soraz_find_weather(const char* typed) { return EntryDesk::FindWeather(typed); }

// 1 passes, 0 not, -1 no such box.
EMSCRIPTEN_KEEPALIVE int soraz_key_passes(const char* box, int code_point) {
  const NumericLimits* l = BoxLimits(box);
  return l ? NumericKeyPasses(static_cast<char32_t>(code_point), *l) : -1;
}

// The caller owns the number and gives it back with soraz_session_free; until then the session
// stays in memory together with its undo steps.
EMSCRIPTEN_KEEPALIVE int soraz_session_new() {
  sessions[next_session] = std::make_unique<BulletinSession>();
  return next_session++;
}

// Freeing an unknown number, or the same one twice, does nothing.
EMSCRIPTEN_KEEPALIVE void soraz_session_free(int id) { sessions.erase(id); }

EMSCRIPTEN_KEEPALIVE const char* soraz_state(int id) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  const BulletinModel& m = s->Model();
  std::string stations = Array(m.stations(), [](const StationLine& l) {
    const StationReport& r = l.report;
    return Object()
        .Add("name", l.name)
        .Add("direction", r.direction)
        .Add("force", r.force)
        .Add("weather", r.weather)
        .Add("pressure", r.pressure)
        .Add("temperature", r.temperature)
        .Add("reported", StationReported(r))
        .Add("row", l.row)
        .Text();
  });
  std::string ships = Array(m.ships(), [](const ShipLine& l) {
    const ShipReport& r = l.report;
    return Object()
        .Add("latitude", r.latitude)
        .Add("longitude", r.longitude)
        .Add("direction", r.direction)
        .Add("force", r.force)
        .Add("weather", r.weather)
        .Add("pressure", r.pressure)
        .Add("row", l.row)
        .Text();
  });
  std::string items = Array(m.items(), [](const FisheryLine& l) {
    return Object()
        .Add("kind", l.kind)
        .Add("latitude", l.latitude)
        .Add("longitude", l.longitude)
        .Add("pressure", l.pressure)
        .Add("row", l.row)
        .Text();
  });
  return Give(Object()
                  .Raw("stations", stations)
                  .Raw("ships", ships)
                  .Raw("fishery", items)
                  .Add("change", static_cast<int64_t>(s->ChangeNumber()))
                  .Add("unsaved", s->Unsaved())
                  .Add("canUndo", s->CanUndo())
                  .Add("canRedo", s->CanRedo())
                  .Add("fieldFromFile", s->FieldFromFile())
                  .Text());
}

EMSCRIPTEN_KEEPALIVE const char* soraz_put_station(int id, int selected, int direction, const char* force, int weather,
                                                   const char* pressure, const char* temperature) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  // An unknown code has an empty name, and that is the test. It comes before PutStation, so a
  // wrong code leaves the entries and the undo steps as they were.
  if (DirectionName(direction).empty() || WeatherName(weather).empty()) return Give(Error("no such code"));
  // The braces fill StationTexts by position: both codes first, then the texts. That differs from
  // this function's own parameters, where force stands before weather.
  return Give(ChangeJson(s->PutStation(selected, {direction, weather, force, pressure, temperature})));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_put_ship(int id, int selected, const char* latitude, const char* longitude,
                                                int direction, const char* force, int weather, const char* pressure) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  if (DirectionName(direction).empty() || WeatherName(weather).empty()) return Give(Error("no such code"));
  // ShipTexts also wants the position, both codes, then force and pressure. Latitude and longitude
  // are both strings, so exchanging them would compile without a word.
  return Give(ChangeJson(s->PutShip(selected, {latitude, longitude, direction, weather, force, pressure})));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_put_fishery(int id, int selected, const char* latitude, const char* longitude,
                                                   const char* pressure, const char* kind) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  bool known = false;
  // The kind must equal one of the listed names exactly; this loop only finds out whether it does,
  // and the text itself is what is passed on.
  for (std::string_view k : kFisheryKinds) known = known || k == kind;
  if (!known) return Give(Error(std::string("no fishery kind ") + kind));
  return Give(ChangeJson(s->PutFishery(selected, {latitude, longitude, pressure, kind})));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_add_marker(int id, int selected, const char* marker) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  // Only the two marker texts that soraz_constants hands out are accepted, so no other text can
  // get into the fishery list this way.
  if (marker != kFromCentre && marker != kFromThere) return Give(Error(std::string("no marker ") + marker));
  return Give(ChangeJson(s->AddMarker(selected, marker)));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_add_marker_again(int id, int selected) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(ChangeJson(s->AddMarkerAgain(selected))) : NoSession();
}

EMSCRIPTEN_KEEPALIVE const char* soraz_delete_ship(int id, int selected) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(ChangeJson(s->DeleteShip(selected))) : NoSession();
}

EMSCRIPTEN_KEEPALIVE const char* soraz_delete_fishery(int id, int selected) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(ChangeJson(s->DeleteFishery(selected))) : NoSession();
}

EMSCRIPTEN_KEEPALIVE const char* soraz_clear(int id) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(ChangeJson(s->Clear())) : NoSession();
}

// 1 done, 0 nothing to undo or redo, -1 no such session.
EMSCRIPTEN_KEEPALIVE int soraz_undo(int id) {
  // Undo gives a bool, which becomes 1 or 0 beside the -1. A caller must compare with 1, because
  // -1 counts as true in a plain test.
  BulletinSession* s = SessionOf(id);
  return s ? s->Undo() : -1;
}
EMSCRIPTEN_KEEPALIVE int soraz_redo(int id) {
  BulletinSession* s = SessionOf(id);
  return s ? s->Redo() : -1;
}

EMSCRIPTEN_KEEPALIVE const char* soraz_read(int id, const char* name, const uint8_t* data, int size) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  return Give(ReadJson(s->Read(Bytes(data, size), name)));
}

// "save", "dontsave" or "cancel": the answer to the question of the read
// that waits.
EMSCRIPTEN_KEEPALIVE const char* soraz_answer(int id, const char* answer) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  const std::string_view a = answer;
  if (a != "save" && a != "dontsave" && a != "cancel") return Give(Error(std::string("no answer ") + answer));
  if (!s->ReadWaiting()) return Give(Error("no read waits for an answer"));
  const QuestionAnswer given = a == "save"       ? QuestionAnswer::Save
                               : a == "dontsave" ? QuestionAnswer::DontSave
                                                 : QuestionAnswer::Cancel;
  return Give(ReadJson(s->Answer(given)));
}

// 1 when a read waits for the answer to its question, 0 not, -1 no session.
EMSCRIPTEN_KEEPALIVE int soraz_read_waiting(int id) {
  BulletinSession* s = SessionOf(id);
  return s ? s->ReadWaiting() : -1;
}

// What choosing row `row` of a window's list puts into its inputs.
EMSCRIPTEN_KEEPALIVE const char* soraz_shown(int id, const char* window, int row) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  const std::optional<EntryList> list = ListNamed(window);
  if (!list) return Give(Error(std::string("no entry window ") + window));
  return Give(Array(s->Shown(*list, row), [](const ShownInput& in) {
    return Object().Add("control", in.control).Add("value", in.value).Add("list", in.list).Text();
  }));
}

// The station row a typed name finds; -1 none, -2 no such session.
EMSCRIPTEN_KEEPALIVE int soraz_find_station(int id, const char* typed) {
  BulletinSession* s = SessionOf(id);
  return s ? s->FindStation(typed) : -2;
}

EMSCRIPTEN_KEEPALIVE const char* soraz_snapshot(int id) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(s->Snapshot()) : NoSession();
}

// The session `id` becomes the snapshot's; unchanged when it is not one.
EMSCRIPTEN_KEEPALIVE const char* soraz_restore(int id, const uint8_t* data, int size) {
  if (!SessionOf(id)) return NoSession();
  std::string why;
  // The new session is built completely before the old one is touched, which is what keeps a bad
  // snapshot from harming the entries on the page.
  std::unique_ptr<BulletinSession> restored = BulletinSession::Restore(Bytes(data, size), why);
  if (!restored) return Give(Object().Add("ok", false).Add("message", why).Text());
  // The assignment destroys the old session and its undo steps. The number stays the same, so the
  // page goes on using the one it has.
  sessions[id] = std::move(restored);
  return Give(Object().Add("ok", true).Text());
}

}  // extern "C"

// ---- The broadcast marks beside a recording -------------------------------

namespace soraz {
namespace {

// "ms section;ms section" from the page, as the core's marks.
std::optional<SectionMarks> MarksOf(std::string_view text) {
  SectionMarks marks;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    // Copied into a string because sscanf needs a terminating zero, which a piece of a view
    // doesn't have.
    const std::string item(text.substr(start, end - start));
    long long ms = 0;
    int section = -1, used = 0;
    // %n stores how many characters were read and doesn't count as a conversion, so success is 2.
    // Comparing it with the length catches leftovers: "65000 1x" reads 7 of its 8 characters and
    // is refused. The section is checked to be 0 to 2 before it is cast to the enum.
    if (std::sscanf(item.c_str(), "%lld %d%n", &ms, &section, &used) != 2 || used != static_cast<int>(item.size()) ||
        section < 0 || section > 2)
      return std::nullopt;
    marks.push_back({ms, static_cast<Section>(section)});
    start = end + 1;
  }
  return marks;
}

std::string MarksJson(const SectionMarks& marks) {
  return Array(marks, [](const SectionMark& m) {
    return Object()
        .Add("positionMs", static_cast<int64_t>(m.position_ms))
        .Add("section", static_cast<int>(m.section))
        .Add("name", SectionName(m.section))
        .Text();
  });
}

}  // namespace
}  // namespace soraz

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* soraz_read_marks(const uint8_t* data, int size) {
  auto marks = ReadMarks(Bytes(data, size));
  if (auto* e = std::get_if<FileError>(&marks))
    return Give(Object().Add("ok", false).Add("message", e->message).Text());
  return Give(Object().Add("ok", true).Raw("marks", MarksJson(std::get<SectionMarks>(marks))).Text());
}

// The marks functions keep nothing between calls and need no session: the page holds the list and
// passes it in whole each time.
EMSCRIPTEN_KEEPALIVE const char* soraz_write_marks(const char* marks) {
  auto m = MarksOf(marks);
  return Give(m ? WriteMarks(*m) : Error("marks must be [{positionMs, section}] with sections 0 to 2"));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_mark_next(const char* marks, double position_ms) {
  auto m = MarksOf(marks);
  if (!m) return Give(Error("marks must be [{positionMs, section}] with sections 0 to 2"));
  // Must run before MarksJson, so that the list written out is the one this call leaves behind.
  // The position arrives as a double, which a script can pass directly, and is cut to whole
  // milliseconds: 1234.9 becomes 1234.
  const Section s = MarkNextSection(*m, static_cast<int64_t>(position_ms));
  return Give(Object().Raw("marks", MarksJson(*m)).Add("section", static_cast<int>(s)).Text());
}

// The part a position lies in, -1 before the first mark; -2 for wrong marks.
EMSCRIPTEN_KEEPALIVE int soraz_section_at(const char* marks, double position_ms) {
  auto m = MarksOf(marks);
  if (!m) return -2;
  // Having no section is an ordinary answer before the first mark, so it gets -1, apart from the
  // -2 for a text that can't be read as marks.
  auto s = SectionAt(*m, static_cast<int64_t>(position_ms));
  return s ? static_cast<int>(*s) : -1;
}

// When there is no path for this recording the member is still present, as a JSON null. It needs
// Raw, since Add would write the word as a quoted string.
EMSCRIPTEN_KEEPALIVE const char* soraz_marks_path(const char* recording) {
  auto p = MarksPathFor(recording);
  return Give(p ? Object().Add("path", *p).Text() : Object().Raw("path", "null").Text());
}

// Changes the session as well as reading it: the entries count as saved afterwards. To keep a copy
// without that effect, use soraz_snapshot.
EMSCRIPTEN_KEEPALIVE const char* soraz_save_dat(int id) {
  BulletinSession* s = SessionOf(id);
  return s ? Give(s->SaveDat()) : NoSession();
}

// The isobar file of the field the map shows (computed as drawing it does).
EMSCRIPTEN_KEEPALIVE const char* soraz_save_cnt(int id, const char* style, double interval, const char* layers,
                                                const char* colours) {
  return DrawnWith(id, style, interval, layers, colours, [](BulletinSession& s, const MapOptions& o) {
    NullCanvas nothing;
    return WriteIsobarFile(DrawMap(s, o, nothing));
  });
}

EMSCRIPTEN_KEEPALIVE const char* soraz_svg(int id, const char* style, double interval, const char* layers,
                                           const char* colours) {
  return DrawnWith(id, style, interval, layers, colours, [](BulletinSession& s, const MapOptions& o) {
    SvgCanvas svg;
    const ObservationStore store = DrawMap(s, o, svg);
    return svg.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]);
  });
}

// The same drawing cut to the map itself, for a picture given to someone:
// no blank strip of the window's map box beside it.
EMSCRIPTEN_KEEPALIVE const char* soraz_map_area_svg(int id, const char* style, double interval, const char* layers,
                                                    const char* colours) {
  return DrawnWith(id, style, interval, layers, colours, [](BulletinSession& s, const MapOptions& o) {
    SvgCanvas svg;
    const ObservationStore store = DrawMap(s, o, svg);
    const MapArea area = MapAreaOf(store);
    return svg.Document(area.width, area.height, store.IroSettei[1]);
  });
}

EMSCRIPTEN_KEEPALIVE const char* soraz_chart_page(int id, const char* style, double interval, const char* layers,
                                                  const char* colours, int portrait, const char* title, int blank) {
  return DrawnWith(id, style, interval, layers, colours, [&](BulletinSession& s, const MapOptions& o) {
    RecordingCanvas map;
    const ObservationStore store = DrawMap(s, o, map);
    // A4 less 10 mm each side, in points, as the PDF page.
    constexpr double kMm = 72 / 25.4;
    const double long_side = (297 - 20) * kMm, short_side = (210 - 20) * kMm;
    ChartPageSetup setup;
    setup.width = portrait ? short_side : long_side;
    setup.height = portrait ? long_side : short_side;
    setup.title = title;
    setup.blank = blank != 0;
    SvgCanvas page;
    page.SetBackColour(Rgb(255, 255, 255));
    DrawChartPage(
        store, setup, [&](Canvas& c) { Replay(map.primitives, c); }, page);
    return page.Document(static_cast<int>(setup.width + 0.5), static_cast<int>(setup.height + 0.5), Rgb(255, 255, 255));
  });
}

EMSCRIPTEN_KEEPALIVE const char* soraz_findings(int id, int as_text) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  const std::vector<Finding> findings = BuddyCheck(s->Counted());
  if (as_text == 2) return Give(FindingsSummary(findings));
  if (as_text) return Give(FormatFindings(findings));
  return Give(Array(findings, [](const Finding& f) {
    return Object()
        .Add("kind", kFindingKinds[static_cast<int>(f.kind)])
        .Add("line", f.kind == FindingKind::NotJudged ? NoteLine(f) : std::string())
        .Add("report", kReportKinds[static_cast<int>(f.report)])
        .Add("index", f.index)
        .Add("what", f.what)
        .Add("name", f.name)
        .Add("value", f.value)
        .Add("expected", f.expected)
        .Add("reason", f.reason)
        .Text();
  }));
}

EMSCRIPTEN_KEEPALIVE const char* soraz_check(int id, const uint8_t* data, int size) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  if (static_cast<std::size_t>(std::max(size, 0)) > kMaxPageBytes)
    return Give(Object().Add("ok", false).Add("message", std::string(kTooLarge)).Text());
  std::vector<ReviewEntry> review;
  auto published = PublishedEntries(Bytes(data, size), &review);
  if (auto* e = std::get_if<FileError>(&published))
    return Give(Object().Add("ok", false).Add("message", e->message).Text());
  const CheckEntries typed = EntriesOfStore(s->Counted());
  const CheckResult r = CheckTranscription(typed, std::get<CheckEntries>(published));
  // As the desktop's window shows it, the unused sentences after the report.
  const std::string shown = CheckReport(r, review);
  return Give(Object()
                  .Add("ok", true)
                  .Add("text", CheckReport(r))
                  .Add("shown", shown)
                  // Kept with the evening in the archive, as the desktop keeps it.
                  .Add("scoreFile", ScoreFileText(ScoreOf(typed, std::get<CheckEntries>(published)), shown))
                  .Add("right", r.right)
                  .Add("published", r.published)
                  .Raw("review", ReviewJson(review))
                  .Text());
}

}  // extern "C"

// ---- Practice: the bulletin of a file as it is read aloud -------------------

extern "C" {

// What the practice reads of a file (told by its content, as the desktop's
// practice window reads it): {ok:true, text, utterances, leftOut, seconds}
// or {ok:false, message} with the window's message.
EMSCRIPTEN_KEEPALIVE const char* soraz_bulletin_script(const char* name, const uint8_t* data, int size) {
  // The name serves only for the messages. It has no part in deciding how the bytes are read, so a
  // file with a wrong extension is still understood.
  const std::string quoted = std::string("「") + name + "」";
  auto refused = [](const std::string& message) {
    return Give(Object().Add("ok", false).Add("message", message).Text());
  };
  if (static_cast<std::size_t>(std::max(size, 0)) > kMaxPageBytes)
    return refused(quoted + "を読めません：" + std::string(kTooLarge));
  auto entries = PublishedEntries(Bytes(data, size));
  if (auto* e = std::get_if<FileError>(&entries)) return refused(quoted + "を読めません：" + e->message);
  const WrittenBulletin bulletin = WriteBulletin(std::get<CheckEntries>(entries));
  // The file could be read but holds nothing to speak. That gets a message of its own, and a
  // result with ok true therefore always comes from a bulletin that isn't empty.
  if (bulletin.Empty()) return refused(quoted + "には読むところがありません。");
  const SpokenScript script = SpokenScriptOf(bulletin);
  // Each utterance carries its own speaking time beside its pause, and the part and entry it
  // belongs to, so a player can follow the reading without working any of this out again.
  std::string utterances = Array(script.utterances, [](const Utterance& u) {
    return Object()
        .Add("kana", u.kana)
        .Add("pauseMs", u.pause_ms)
        .Add("part", kPartNames[static_cast<int>(u.part)])
        .Add("entry", u.entry)
        .Raw("seconds", JsonNumber(SpeakingSeconds(u)))
        .Text();
  });
  return Give(Object()
                  .Add("ok", true)
                  .Add("text", BulletinTextOf(bulletin))
                  .Raw("utterances", utterances)
                  .Raw("leftOut", Array(bulletin.left_out, [](const std::string& s) { return Json(s); }))
                  .Raw("seconds", JsonNumber(SpokenSeconds(script, 1)))
                  .Text());
}

}  // extern "C"

// ---- The archive: evenings kept by date, moved as one stored zip ----------
//
// Files cross as one packed buffer: per file a 4-byte little-endian length
// and the name (UTF-8), a 4-byte length and the bytes.

namespace soraz {
namespace {

std::optional<std::vector<ZipMember>> Unpacked(std::string_view packed) {
  std::vector<ZipMember> files;
  auto length = [&](uint32_t& n) {
    if (packed.size() < 4) return false;
    n = static_cast<uint8_t>(packed[0]) | static_cast<uint8_t>(packed[1]) << 8 | static_cast<uint8_t>(packed[2]) << 16 |
        static_cast<uint32_t>(static_cast<uint8_t>(packed[3])) << 24;
    packed.remove_prefix(4);
    return n <= packed.size();
  };
  while (!packed.empty()) {
    uint32_t n;
    ZipMember m;
    if (!length(n)) return std::nullopt;
    m.name = std::string(packed.substr(0, n));
    packed.remove_prefix(n);
    if (!length(n)) return std::nullopt;
    m.bytes = std::string(packed.substr(0, n));
    packed.remove_prefix(n);
    files.push_back(std::move(m));
  }
  return files;
}

void Pack(std::string& out, std::string_view s) {
  const auto n = static_cast<uint32_t>(s.size());
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
  out += s;
}

// The files of evenings by their names, each checked to be an evening's.
std::variant<std::map<std::string, EveningFiles>, FileError> EveningsOf(const std::vector<ZipMember>& files) {
  std::map<std::string, EveningFiles> evenings;
  for (const ZipMember& f : files) {
    auto of = EveningFileOf(f.name);
    if (!of) return FileError{"記録のファイルではありません: " + f.name};
    EveningFiles& e = evenings[of->first];
    if (of->second == EveningPart::Entries)
      e.entries = f.bytes;
    else
      *e.Part(of->second) = f.bytes;
  }
  return evenings;
}

const char* Refused(const std::string& message) {
  return Give(Object().Add("ok", false).Add("message", message).Text());
}

}  // namespace
}  // namespace soraz

extern "C" {

// The evening's name for what was noted in 観測日時, the take-down having
// begun at the given local date and hour: {ok, name, year, month, day, hour}
// or {ok:false, message}.
EMSCRIPTEN_KEEPALIVE const char* soraz_evening_key(const char* noted, int year, int month, int day, int hour) {
  auto key = EveningKeyOf(noted, {year, month, day, hour});
  if (auto* e = std::get_if<FileError>(&key)) return Refused(e->message);
  const EveningKey& k = std::get<EveningKey>(key);
  return Give(Object()
                  .Add("ok", true)
                  .Add("name", EveningName(k))
                  .Add("year", k.year)
                  .Add("month", k.month)
                  .Add("day", k.day)
                  .Add("hour", k.hour)
                  .Text());
}

// What the archive lists of an evening from its entries and its score file:
// {ok, reports, score: null | {right, published, lost, worst}} or
// {ok:false, message} for entries that do not read.
EMSCRIPTEN_KEEPALIVE const char* soraz_evening_info(const uint8_t* data, int size, const char* score_text) {
  auto reports = ReportsIn(Bytes(data, size));
  if (auto* e = std::get_if<FileError>(&reports)) return Refused(e->message);
  std::string score = "null";
  if (auto s = ParseScoreFile(score_text)) {
    auto worst = WorstPart(*s);
    score = Object()
                .Add("right", s->right)
                .Add("published", s->published)
                .Raw("lost", "[" + std::to_string(s->lost[0]) + "," + std::to_string(s->lost[1]) + "," +
                                 std::to_string(s->lost[2]) + "]")
                .Raw("worst", worst ? std::to_string(*worst) : "null")
                .Text();
  }
  return Give(Object().Add("ok", true).Add("reports", std::get<int>(reports)).Raw("score", score).Text());
}

// The whole archive as the stored zip the desktop exports: the bytes, or
// {"error"} when a name is no evening's file.
EMSCRIPTEN_KEEPALIVE const char* soraz_archive_zip(const uint8_t* data, int size) {
  auto files = Unpacked(Bytes(data, size));
  if (!files) return Give(Error("the files are not packed"));
  auto evenings = EveningsOf(*files);
  if (auto* e = std::get_if<FileError>(&evenings)) return Give(Error(e->message));
  std::vector<std::pair<std::string, EveningFiles>> list(std::get<0>(evenings).begin(), std::get<0>(evenings).end());
  auto zip = WriteStoredZip(ArchiveMembers(list));
  if (auto* e = std::get_if<FileError>(&zip)) return Give(Error(e->message));
  return Give(std::get<std::string>(zip));
}

// An archive zip read whole and set beside the evenings kept (packed): a
// line {ok, added, same, renamed} and then the files to keep, packed; or
// {ok:false, message} and nothing to keep.
EMSCRIPTEN_KEEPALIVE const char* soraz_archive_import(const uint8_t* zip, int zip_size, const uint8_t* kept,
                                                      int kept_size) {
  auto incoming = EveningsOfZip(Bytes(zip, zip_size));
  if (auto* e = std::get_if<FileError>(&incoming)) return Refused(e->message);
  auto kept_files = Unpacked(Bytes(kept, kept_size));
  if (!kept_files) return Refused("the kept files are not packed");
  auto kept_evenings = EveningsOf(*kept_files);
  if (auto* e = std::get_if<FileError>(&kept_evenings)) return Refused(e->message);
  const auto& by_name = std::get<0>(kept_evenings);
  const ImportPlan plan =
      PlanImport(std::get<0>(incoming), [&](const std::string& name) -> std::optional<EveningFiles> {
        auto it = by_name.find(name);
        if (it == by_name.end()) return std::nullopt;
        return it->second;
      });
  std::string out = Object()
                        .Add("ok", true)
                        .Add("added", plan.outcome.added)
                        .Add("same", plan.outcome.same)
                        .Add("renamed", plan.outcome.renamed)
                        .Text();
  out += "\n";
  for (const ZipMember& m : ArchiveMembers(plan.to_file)) {
    Pack(out, m.name);
    Pack(out, m.bytes);
  }
  return Give(out);
}

// The .DAT the session's save would write, for the archive: not a save, so
// the entries stay unsaved until the listener saves them.
EMSCRIPTEN_KEEPALIVE const char* soraz_entries_dat(int id) {
  BulletinSession* s = SessionOf(id);
  if (!s) return NoSession();
  ObservationStore store = s->Counted();
  NormaliseNegatives(store);
  return Give(WriteObservationFile(store));
}

// A map's SVG as a small picture `width` pixels wide, or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* soraz_thumbnail(const char* svg, int width) {
  auto small = ThumbnailOfSvg(svg, width);
  return Give(small ? *small : Error("not a map's SVG"));
}

}  // extern "C"
