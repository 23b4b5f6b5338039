#include "render/render.h"

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/svg_canvas.h"
#include "engine/symbols.h"
#include "paint/image_canvas.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

constexpr const char* kUsage =
    "usage: soraz-render [--png FILE] [--svg FILE] [--cnt FILE] [--interval HPA] [--layers LIST] INPUT\n"
    "  INPUT     an observation file (.DAT) or an isobar file (.CNT)\n"
    "  --png     the picture as the window shows it\n"
    "  --svg     the same drawing as SVG\n"
    "  --cnt     the isobar file of the field\n"
    "  --interval  isobar interval in hPa, 0.5 to 10 (default 2)\n"
    "  --layers  comma list of map,isobars,symbols,winds,fronts (default: all)\n";

const std::set<std::string> kLayers = {"map", "isobars", "symbols", "winds", "fronts"};

struct Options {
  std::string png, svg, cnt, input;
  double interval = 2;
  std::set<std::string> layers = kLayers;
};

// Draws onto several canvases at once, so the PNG and the SVG are the same
// drawing primitive for primitive.
class TeeCanvas : public Canvas {
 public:
  TeeCanvas(Canvas& a, Canvas& b) : a_(a), b_(b) {}
  Colour BackgroundPixel(int x, int y) const override { return a_.BackgroundPixel(x, y); }

  void SyncColours() {
    for (Canvas* c : {&a_, &b_}) c->SetForeColour(ForeColour());
  }

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override {
    a_.Line(x1, y1, x2, y2, colour);
    b_.Line(x1, y1, x2, y2, colour);
  }
  void DrawCircle(double cx, double cy, double r, Colour colour) override {
    a_.Circle(cx, cy, r, colour);
    b_.Circle(cx, cy, r, colour);
  }
  void DrawArc(double cx, double cy, double r, double s, double e, bool rs, bool re, Colour colour) override {
    a_.Arc(cx, cy, r, s, e, rs, re, colour);
    b_.Arc(cx, cy, r, s, e, rs, re, colour);
  }
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override {
    a_.FillBox(x1, y1, x2, y2, colour);
    b_.FillBox(x1, y1, x2, y2, colour);
  }
  void DrawText(double x, double y, const std::string& utf8) override {
    SyncColours();
    a_.Text(x, y, utf8);
    b_.Text(x, y, utf8);
  }
  void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) override {
    SyncColours();
    a_.TextInBox(x1, y1, x2, y2, utf8, align);
    b_.TextInBox(x1, y1, x2, y2, utf8, align);
  }
  void EraseDrawing() override {
    a_.Clear();
    b_.Clear();
  }

 private:
  Canvas& a_;
  Canvas& b_;
};

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

// Parses the arguments; nullopt (after a message) when they are wrong.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  bool have_input = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << "soraz-render: " << a << " needs a value\n";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--png" || a == "--svg" || a == "--cnt") {
      if (!value(a == "--png" ? o.png : a == "--svg" ? o.svg : o.cnt)) return std::nullopt;
    } else if (a == "--interval") {
      std::string v;
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      double d = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !(d >= 0.5 && d <= 10)) {
        err << "soraz-render: the interval must be a number of hPa from 0.5 to 10, not \"" << v << "\"\n";
        return std::nullopt;
      }
      o.interval = d;
    } else if (a == "--layers") {
      std::string v;
      if (!value(v)) return std::nullopt;
      o.layers.clear();
      std::size_t start = 0;
      while (start <= v.size()) {
        std::size_t comma = v.find(',', start);
        std::string layer = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!kLayers.count(layer)) {
          err << "soraz-render: unknown layer \"" << layer << "\" (layers: map,isobars,symbols,winds,fronts)\n";
          return std::nullopt;
        }
        o.layers.insert(layer);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      err << "soraz-render: unknown option " << a << "\n";
      return std::nullopt;
    } else if (have_input) {
      err << "soraz-render: only one input file can be drawn at a time\n";
      return std::nullopt;
    } else {
      o.input = a;
      have_input = true;
    }
  }
  if (!have_input) {
    err << "soraz-render: no input file given\n";
    return std::nullopt;
  }
  if (!EndsWithNoCase(o.input, ".DAT") && !EndsWithNoCase(o.input, ".CNT")) {
    err << "soraz-render: " << o.input << ": the input must be an observation file (.DAT) or an isobar file (.CNT)\n";
    return std::nullopt;
  }
  if (o.png.empty() && o.svg.empty() && o.cnt.empty()) {
    err << "soraz-render: nothing to write: give --png, --svg or --cnt\n";
    return std::nullopt;
  }
  return o;
}

// The outputs are first written next to their targets under temporary names
// and only renamed into place once every one of them is complete.
class Outputs {
 public:
  ~Outputs() {
    for (const auto& t : temps_) std::remove(t.second.c_str());
  }
  bool Stage(const std::string& path, const std::string& bytes, std::ostream& err) {
    std::string temp = path + ".soraz-" + std::to_string(::getpid()) + ".tmp";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (f) f.flush();
    if (!f) {
      f.close();
      std::remove(temp.c_str());
      err << "soraz-render: " << path << ": cannot be written\n";
      return false;
    }
    f.close();
    temps_.emplace_back(path, temp);
    return true;
  }
  bool Commit(std::ostream& err) {
    for (std::size_t i = 0; i < temps_.size(); ++i) {
      if (std::rename(temps_[i].second.c_str(), temps_[i].first.c_str()) != 0) {
        err << "soraz-render: " << temps_[i].first << ": cannot be written\n";
        // Outputs renamed before this one were complete; take them back so
        // that a failed run leaves nothing behind.
        for (std::size_t j = 0; j < i; ++j) std::remove(temps_[j].first.c_str());
        return false;
      }
      temps_[i].second.clear();
    }
    temps_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> temps_;
};

}  // namespace

int RenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
  std::optional<Options> parsed = ParseArguments(args, err);
  if (!parsed) {
    err << kUsage;
    return 2;
  }
  const Options& o = *parsed;
  const bool isobar_input = EndsWithNoCase(o.input, ".CNT");

  auto bytes = ReadWholeFile(o.input);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    err << "soraz-render: " << o.input << ": " << e->message << "\n";
    return 1;
  }
  const std::string& content = std::get<std::string>(bytes);

  ObservationStore store;
  store.SetInterval(o.interval);
  if (isobar_input) {
    auto data = ParseIsobarFile(content, store.TitenSu);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return 1;
    }
    ApplyIsobarFile(store, std::get<IsobarFileData>(data));
  } else {
    auto data = ParseObservationFile(content);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return 1;
    }
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
  }

  ImageCanvas image;
  SvgCanvas svg;
  image.SetBackColour(store.IroSettei[1]);
  svg.SetBackColour(store.IroSettei[1]);
  TeeCanvas canvas(image, svg);
  canvas.SetForeColour(store.IroSettei[2]);
  canvas.SyncColours();

  ClearMap(canvas);
  if (o.layers.count("map")) DrawMap(store, canvas);

  if (!isobar_input) {
    int reporting = 0;
    for (int i = 0; i < store.TitenSu && i < kCapacity; ++i) reporting += store.TenkiData[i][4] > 0;
    if (reporting == 0) {
      // Without a pressure the isobar command draws nothing; the point list
      // is still built so symbols and fronts land where they belong.
      err << "soraz-render: " << o.input << ": no station pressure; no isobars drawn\n";
      BuildPointList(store);
    } else {
      FieldResult field = ComputePressureField(store);
      if (!field.complete)
        err << "soraz-render: " << o.input << ": too few pressures to fill the whole map; some isobars are missing\n";
    }
  }
  if (o.layers.count("isobars")) DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
  // An isobar file holds no observations: there are no symbols to draw.
  if (!isobar_input && o.layers.count("symbols")) DrawWeatherSymbols(store, canvas);
  if (!isobar_input && o.layers.count("winds")) DrawWindSymbols(store, canvas);
  if (o.layers.count("fronts")) DrawFronts(store, canvas);

  Outputs outputs;
  if (!o.png.empty()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.Composed().save(&buffer, "PNG")) {
      err << "soraz-render: " << o.png << ": the picture could not be encoded\n";
      return 1;
    }
    if (!outputs.Stage(o.png, png.toStdString(), err)) return 1;
  }
  if (!o.svg.empty() && !outputs.Stage(o.svg, svg.Document(image.Width(), image.Height(), store.IroSettei[1]), err))
    return 1;
  if (!o.cnt.empty() && !outputs.Stage(o.cnt, WriteIsobarFile(store), err)) return 1;
  if (!outputs.Commit(err)) return 1;
  return 0;
}

}  // namespace soraz
