#include "render/render.h"

#include <memory>
#include <optional>

#include "engine/buddy_check.h"
#include "engine/correction.h"
#include "engine/correction_script.h"
#include "engine/cross_section.h"
#include "engine/evening_map.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "engine/svg_canvas.h"
#include "engine/tee_canvas.h"
#include "engine/view3d.h"
#include "image/satellite_picture.h"
#include "render/render_archive.h"
#include "render/render_options.h"
#include "render/render_outputs.h"
#include "store/bulletin_text.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/text_rules.h"
#include "store/transcription_check.h"

namespace soraz {

namespace {

// Puts the input file into the store; false after a message.
bool LoadInput(const RenderOptions& o, bool isobar_input, ObservationStore& store, std::ostream& err) {
  auto bytes = ReadWholeFile(o.input);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    err << "soraz-render: " << o.input << ": " << e->message << "\n";
    return false;
  }
  const std::string& content = std::get<std::string>(bytes);
  // ParseArguments lets through only .TXT, .CNT and .DAT, so the last branch below is the
  // observation file.
  if (IsBulletinText(o.input)) {
    // Review entries are only reported; the load goes on as long as something in the text could be
    // read.
    const BulletinText text = ParseBulletinText(content);
    // What the window's review lists, for the person who runs the renderer.
    for (const ReviewEntry& e : text.review)
      err << "soraz-render: " << o.input << ":" << e.line << ": " << e.text << "\n";
    if (text.Empty()) {
      err << "soraz-render: " << o.input << ": nothing in it reads as the bulletin\n";
      return false;
    }
    // Asked before anything is applied, so a bulletin that is too large is refused whole instead
    // of filling the tables part way.
    if (!BulletinFits(store, text)) {
      err << "soraz-render: " << o.input << ": more ships and fishery items than the tables hold\n";
      return false;
    }
    ApplyBulletinText(store, text);
  } else if (isobar_input) {
    auto data = ParseIsobarFile(content, store.TitenSu);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return false;
    }
    ApplyIsobarFile(store, std::get<IsobarFileData>(data));
  } else {
    auto data = ParseObservationFile(content);
    if (auto* e = std::get_if<FileError>(&data)) {
      err << "soraz-render: " << o.input << ": " << e->message << "\n";
      return false;
    }
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
  }
  return true;
}

// The menu commands' steps in their order, on one canvas.
FieldOutcome Draw(const RenderOptions& o, bool isobar_input, const std::optional<std::string>& kept,
                  ObservationStore& store, Canvas& canvas, std::ostream& err) {
  const MapLayers layers{o.layers.count("map") > 0, o.layers.count("isobars") > 0, o.layers.count("symbols") > 0,
                         o.layers.count("winds") > 0, o.layers.count("fronts") > 0};
  std::string note;
  // An isobar file brings its grid and holds no observations.
  const FieldOutcome field = kept ? DrawWithKeptIsobars(store, *kept, canvas, layers, &note)
                                  : DrawWholeMap(store, canvas, layers, isobar_input);
  if (!note.empty()) err << "soraz-render: " << o.input << ": " << note << "; the entries' own field drawn\n";
  if (field == FieldOutcome::NoPressure)
    err << "soraz-render: " << o.input << ": no station pressure; no isobars drawn\n";
  if (field == FieldOutcome::Partial)
    err << "soraz-render: " << o.input << ": too few pressures to fill the whole map; some isobars are missing\n";
  return field;
}

// The correction script's steps; nullopt after a message naming the line.
std::optional<std::vector<CorrectionStep>> ReadCorrection(const std::string& path, std::ostream& err) {
  auto bytes = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    err << "soraz-render: " << path << ": " << e->message << "\n";
    return std::nullopt;
  }
  auto steps = ParseCorrectionScript(std::get<std::string>(bytes));
  if (auto* e = std::get_if<CorrectionScriptError>(&steps)) {
    err << "soraz-render: " << path << ":" << e->line << ": " << e->message << "\n";
    return std::nullopt;
  }
  return std::get<std::vector<CorrectionStep>>(steps);
}

// A pressure as the correction window shows it, without the blank before.
std::string Shown(double hpa) {
  std::string text = ShortNumber(hpa);
  return text.starts_with(' ') ? text.substr(1) : text;
}

// The correction window opened on the map and its steps run: the window
// starts from the whole map afresh from the grid. A press's answer is
// printed as the window shows it, after the script's line number.
void Correct(const std::vector<CorrectionStep>& steps, ObservationStore& store, Canvas& canvas, std::ostream& out) {
  RedrawMapAndIsobars(store, canvas);
  for (const CorrectionStep& step : steps)
    if (std::optional<int32_t> value = RunCorrectionStep(store, canvas, step))
      out << step.line << "\t" << Shown(static_cast<double>(*value) / store.KiatuScale) << "\n";
}

// Prints how the input compares with the reference; false after a message
// when the reference cannot be read.
bool PrintCheck(const RenderOptions& o, const ObservationStore& store, std::ostream& out, std::ostream& err) {
  auto bytes = ReadWholeFile(o.check);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    err << "soraz-render: " << o.check << ": " << e->message << "\n";
    return false;
  }
  auto published = PublishedEntries(std::get<std::string>(bytes));
  if (auto* e = std::get_if<FileError>(&published)) {
    err << "soraz-render: " << o.check << ": " << e->message << "\n";
    return false;
  }
  // The input stands where the learner's entries would, the reference where the published bulletin
  // would.
  out << CheckReport(CheckTranscription(EntriesOfStore(store), std::get<CheckEntries>(published)));
  return true;
}

}  // namespace

int RenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const PictureMaker& make_picture, const std::string& kept_isobars) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      out << Usage();
      return 0;
    }
  std::optional<RenderOptions> parsed = ParseArguments(args, err);
  if (!parsed) {
    err << Usage();
    return 2;
  }
  const RenderOptions& o = *parsed;
  if (!o.archive.empty()) return RenderArchive(args, o, out, err, make_picture);
  const bool isobar_input = EndsWithNoCase(o.input, ".CNT");

  ObservationStore store;
  store.SetInterval(o.interval);
  store.Style = o.style;
  if (!LoadInput(o, isobar_input, store, err)) return 1;
  // After the input, which may start the store afresh.
  if (o.colours) store.IroSettei = *o.colours;
  std::optional<std::string> kept;
  if (!kept_isobars.empty()) {
    auto bytes = ReadWholeFile(kept_isobars);
    if (auto* e = std::get_if<FileError>(&bytes))
      err << "soraz-render: " << kept_isobars << ": " << e->message << "; the entries' own field drawn\n";
    else
      kept = std::move(std::get<std::string>(bytes));
  }
  if (o.list_findings) out << FormatFindings(BuddyCheck(store));
  // A difference is no failure: the comparison is what was asked for.
  if (!o.check.empty() && !PrintCheck(o, store, out, err)) return 1;
  if (o.png.empty() && o.svg.empty() && o.cnt.empty() && o.dat.empty() && o.pdf.empty() && o.text.empty() &&
      o.script.empty() && o.view3d.empty())
    return 0;

  // Everything is read before anything is drawn.
  std::optional<std::vector<CorrectionStep>> steps;
  if (!o.correct.empty() && !(steps = ReadCorrection(o.correct, err))) return 1;
  std::optional<SatellitePicture> satellite;
  if (!o.image.empty()) {
    auto read = ReadSatellitePicture(o.image);
    if (auto* e = std::get_if<ConversionError>(&read)) {
      err << "soraz-render: " << e->file << ": " << e->problem << "\n";
      return 1;
    }
    satellite = std::move(std::get<SatellitePicture>(read));
  }

  // The picture and the SVG, those asked for, get the same drawing; with
  // neither, the engine's steps still run for the isobar file.
  std::unique_ptr<Picture> picture;
  if (!o.png.empty() || !o.pdf.empty()) {
    if (make_picture) picture = make_picture(err);
    if (!picture) {
      if (!make_picture)
        err << "soraz-render: " << (o.png.empty() ? o.pdf : o.png) << ": this program draws no pictures\n";
      return 1;
    }
  }
  if (satellite && picture && !picture->SetBackgroundPicture(satellite->pixels)) {
    err << "soraz-render: " << (o.png.empty() ? o.pdf : o.png) << ": this picture cannot show a satellite picture\n";
    return 1;
  }
  SvgCanvas svg;
  if (satellite) svg.SetBackgroundPicture(satellite->pixels, satellite->bmp);
  NullCanvas nothing;
  std::vector<Canvas*> canvases;
  if (picture) canvases.push_back(&picture->Surface());
  if (!o.svg.empty()) canvases.push_back(&svg);
  if (canvases.empty()) canvases.push_back(&nothing);
  for (Canvas* c : canvases) c->SetBackColour(store.IroSettei[1]);
  TeeCanvas canvas(canvases);
  canvas.SetForeColour(store.IroSettei[2]);
  canvas.SyncColours();
  const FieldOutcome field = Draw(o, isobar_input, kept, store, canvas, err);
  // The window asks for the isobars first; here there are none to ask for.
  if ((steps || !o.view3d.empty()) && field == FieldOutcome::NoPressure) {
    err << "soraz-render: " << o.input << ": without a pressure field there is nothing to "
        << (steps ? "correct" : "show in 3-D") << "\n";
    return 1;
  }
  if (steps) Correct(*steps, store, canvas, out);
  if (o.section == 'h') DrawEastWestSection(canvas, o.section_at);
  if (o.section == 'v') DrawNorthSouthSection(canvas, o.section_at);

  // As the window shows it: the satellite picture goes, and the view takes
  // the map's place.
  std::optional<SvgCanvas> view3d;
  if (!o.view3d.empty()) {
    view3d.emplace();
    view3d->SetBackColour(store.IroSettei[1]);
    view3d->SetForeColour(store.IroSettei[2]);
    Draw3DView(store, *view3d);
  }

  Drawing drawing{store, picture.get(), svg, o.title};
  if (view3d) drawing.view3d = &*view3d;
  if (!WriteOutputs(o, drawing, err)) return 1;
  return 0;
}

}  // namespace soraz
