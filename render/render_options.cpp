/*
 * Turns the command line into a RenderOptions, or into one message and nothing. ParseArguments
 * looks each word up in kRows and lets that row's handler store or refuse the value; what is not
 * an option is the input. Rules that join several options are tested once the whole line has been
 * read, so the order of the options does not matter. Archive mode branches off to ArchiveArguments
 * before the tests for an input and an output, as it has no INPUT. Usage and the "nothing to
 * write" message are built from the same rows.
 */
#include "render/render_options.h"

#include <array>
#include <cstdlib>

#include "render/picture.h"
#include "store/colour_list.h"

namespace soraz {

namespace {

// The plain handlers like this one store the text as given; no path is opened or tested while
// parsing. An option given twice keeps the later value, as the assignment replaces the first.
bool Png(RenderOptions& o, const std::string& v, std::ostream&) {
  o.png = v;
  return true;
}

bool Svg(RenderOptions& o, const std::string& v, std::ostream&) {
  o.svg = v;
  return true;
}

bool Cnt(RenderOptions& o, const std::string& v, std::ostream&) {
  o.cnt = v;
  return true;
}

bool Pdf(RenderOptions& o, const std::string& v, std::ostream&) {
  o.pdf = v;
  return true;
}

bool Title(RenderOptions& o, const std::string& v, std::ostream&) {
  o.title = v;
  return true;
}

// The match is exact, capitals included, and the name "jma" selects ChartStyle::Official. A false
// return ends the whole parse, so the style left unchanged in `o` is not used.
bool Style(RenderOptions& o, const std::string& v, std::ostream& err) {
  if (v == "classic") {
    o.style = ChartStyle::Classic;
  } else if (v == "jma") {
    o.style = ChartStyle::Official;
  } else {
    err << "soraz-render: unknown style \"" << v << "\" (styles: classic, jma)\n";
    return false;
  }
  return true;
}

// Its row has no value, so the parser passes an empty string here and does not consume the next
// argument.
bool ListFindings(RenderOptions& o, const std::string&, std::ostream&) {
  o.list_findings = true;
  return true;
}

bool Dat(RenderOptions& o, const std::string& v, std::ostream&) {
  o.dat = v;
  return true;
}

bool Text(RenderOptions& o, const std::string& v, std::ostream&) {
  o.text = v;
  return true;
}

bool Script(RenderOptions& o, const std::string& v, std::ostream&) {
  o.script = v;
  return true;
}

bool Check(RenderOptions& o, const std::string& v, std::ostream&) {
  o.check = v;
  return true;
}

bool Interval(RenderOptions& o, const std::string& v, std::ostream& err) {
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // Nothing read, or text left after the number, is refused: "2hPa" stops at the h. The range is
  // written as a negated "inside" test because strtod also reads "nan", which compares false with
  // both limits and would slip through "d < 0.5 || d > 10".
  if (end == v.c_str() || *end != '\0' || !(d >= 0.5 && d <= 10)) {
    err << "soraz-render: the interval must be a number of hPa from 0.5 to 10, not \"" << v << "\"\n";
    return false;
  }
  o.interval = d;
  return true;
}

bool View3d(RenderOptions& o, const std::string& v, std::ostream&) {
  o.view3d = v;
  return true;
}

bool Correct(RenderOptions& o, const std::string& v, std::ostream&) {
  o.correct = v;
  return true;
}

bool Image(RenderOptions& o, const std::string& v, std::ostream&) {
  o.image = v;
  return true;
}

// "h:Y" or "v:X": a press can only be on the picture area.
bool Section(RenderOptions& o, const std::string& v, std::ostream& err) {
  // Three characters at least are needed, so "h:" gives direction 0 and strtol is not called;
  // `end` then stays null.
  const char direction = v.size() > 2 && v[1] == ':' ? v[0] : 0;
  // Rows are counted down the height and columns across the width, both from 0, so the last one is
  // the size less one.
  const int last = direction == 'h' ? kPictureHeight - 1 : kPictureWidth - 1;
  char* end = nullptr;
  const long at = direction ? std::strtol(v.c_str() + 2, &end, 10) : -1;
  // The direction test has to stay first: it ends the condition before `end` and v[2] are looked
  // at for a text too short to have them. The tests of v[2] are there because strtol by itself
  // accepts a sign or a leading blank, as in "h:+5".
  if ((direction != 'h' && direction != 'v') || end == v.c_str() + 2 || *end != '\0' || v[2] == '+' || v[2] == '-' ||
      v[2] == ' ' || at < 0 || at > last) {
    err << "soraz-render: the section is h:Y (a map row, 0 to " << kPictureHeight - 1 << ") or v:X (a column, 0 to "
        << kPictureWidth - 1 << "), not \"" << v << "\"\n";
    return false;
  }
  o.section = direction;
  o.section_at = static_cast<int>(at);
  return true;
}

bool Colours(RenderOptions& o, const std::string& v, std::ostream& err) {
  std::string message;
  // A list that cannot be read leaves `colours` empty and the reason in `message`; the result of
  // the parse is thus also the return value.
  o.colours = ParseColourList(v, message);
  if (!o.colours) err << "soraz-render: " << message << "\n";
  return o.colours.has_value();
}

bool Layers(RenderOptions& o, const std::string& v, std::ostream& err) {
  // The list replaces the default of all layers rather than adding to it. For "map,fronts" the
  // first round takes "map" up to the comma at 3 and starts again at 4; the second finds no comma,
  // takes "fronts" and returns. An empty piece, as after the comma in "map,", is no layer name and
  // is refused; a repeated name has no further effect in a set.
  o.layers.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t comma = v.find(',', start);
    std::string layer = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!AllLayers().count(layer)) {
      err << "soraz-render: unknown layer \"" << layer << "\" (layers: map,isobars,symbols,winds,fronts)\n";
      return false;
    }
    o.layers.insert(layer);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool Archive(RenderOptions& o, const std::string& v, std::ostream&) {
  o.archive = v;
  return true;
}

bool Out(RenderOptions& o, const std::string& v, std::ostream&) {
  o.out = v;
  return true;
}

bool Jobs(RenderOptions& o, const std::string& v, std::ostream& err) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  // 0 is refused because RenderOptions::jobs uses it for "not given", and ParseArguments tells by
  // jobs > 0 that the option was there.
  if (end == v.c_str() || *end != '\0' || n < 1 || n > 256) {
    err << "soraz-render: the number of jobs must be from 1 to 256, not \"" << v << "\"\n";
    return false;
  }
  o.jobs = static_cast<int>(n);
  return true;
}

// The rows appear in the usage in this order. The flag before the handler marks an option that
// satisfies the "something to write" test and is named by OutputNames. A row with nullptr in place
// of the value name takes no argument.
constexpr std::array kRows = {
    OptionRow{"--png", "FILE", "the picture as the window shows it", true, Png},
    OptionRow{"--svg", "FILE", "the same drawing as SVG", true, Svg},
    OptionRow{"--cnt", "FILE", "the isobar file of the field", true, Cnt},
    OptionRow{"--pdf", "FILE", "the printed page: title, map and the reports (A4 landscape)", true, Pdf},
    OptionRow{"--title", "TEXT", "the date and time line of the PDF page", false, Title},
    OptionRow{"--style", "STYLE", "classic (default) or jma, the official chart style", false, Style},
    OptionRow{"--inspect", nullptr, "the reports that do not fit their neighbours, one per line (tab-separated)", true,
              ListFindings},
    OptionRow{"--dat", "FILE", "the observation file of what was read", true, Dat},
    OptionRow{"--text", "FILE", "the bulletin of what was read as the announcer reads it (UTF-8)", true, Text},
    OptionRow{"--script", "FILE", "its spoken script: one utterance a line, part, entry, pause in ms, kana", true,
              Script},
    OptionRow{"--check", "REFERENCE", "print how INPUT compares with REFERENCE (.TXT or .DAT); exit 0", true, Check},
    OptionRow{"--interval", "HPA", "isobar interval in hPa, 0.5 to 10 (default 2)", false, Interval},
    OptionRow{"--layers", "LIST", "comma list of map,isobars,symbols,winds,fronts (default: all)", false, Layers},
    OptionRow{"--archive", "DIR", "draw every evening kept in the archive DIR instead of INPUT (with --out)", false,
              Archive},
    OptionRow{"--out", "DIR2", "where --archive puts each evening's SVG and PNG and an index.html", true, Out},
    OptionRow{"--jobs", "N", "with --archive, how many maps are drawn at once (default: one a processor)", false, Jobs},
    OptionRow{"--view3d", "FILE", "the 3-D view of the field in place of the map, as SVG", true, View3d},
    OptionRow{"--correct", "SCRIPT",
              "the hand correction before the outputs, a step a line: query X Y, plus L|R X Y, minus L|R X Y, "
              "average, interval HPA, redraw",
              false, Correct},
    OptionRow{"--image", "PICTURE", "the satellite picture under the map: a .BMP, a beta set's .B1, a sensor file",
              false, Image},
    OptionRow{"--section", "h:Y|v:X", "the cloud cross-section through map row Y or column X, as a press draws it",
              false, Section},
    OptionRow{"--colours", "LIST",
              "the ten colours of the colour settings as #RRGGBB,...: background, text, map, isobars, weather "
              "symbols, wind symbols, warm, cold, stationary, occluded fronts",
              false, Colours},
};

// The whole name must match, so "--png=a.png" finds no row and ends as an unknown option. The
// pointer stays valid, since the table lives as long as the program.
const OptionRow* FindRow(const std::string& name) {
  for (const OptionRow& row : kRows)
    if (name == row.name) return &row;
  return nullptr;
}

// "--png, --svg or --cnt"
std::string OutputNames() {
  std::vector<std::string> names;
  for (const OptionRow& row : kRows)
    if (row.output) names.push_back(row.name);
  std::string text;
  // The separator goes in front of a name. The first name is tested before the last, so a single
  // name would come out without " or ".
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

// One help line: the name in a column of ten, or followed by two blanks
// when it is wider.
std::string HelpLine(const std::string& name, const char* help) {
  // "--png" has 5 characters and gets 5 blanks; "--archive" has 9, and 9 + 2 is over 10, so it
  // gets 2. The test also keeps 10 - name.size() from wrapping round for names longer than ten.
  return "  " + name + std::string(name.size() + 2 > 10 ? 2 : 10 - name.size(), ' ') + help + "\n";
}

// An archive is drawn with the options of one map, into its own files.
std::optional<RenderOptions> ArchiveArguments(const RenderOptions& o, bool have_input, std::ostream& err) {
  // Reached when any of --archive, --out or --jobs was given, so this also refuses --jobs on its
  // own.
  if (o.archive.empty() || o.out.empty()) {
    err << "soraz-render: --archive and --out go together\n";
    return std::nullopt;
  }
  if (have_input) {
    err << "soraz-render: --archive draws the evenings of its folder; no INPUT with it\n";
    return std::nullopt;
  }
  // The single-map outputs name one file, which the maps of many evenings would have to share.
  if (!o.png.empty() || !o.svg.empty() || !o.cnt.empty() || !o.pdf.empty() || !o.dat.empty() || !o.text.empty() ||
      !o.script.empty() || !o.check.empty() || o.list_findings) {
    err << "soraz-render: with --archive every evening gets its SVG and PNG under --out; no other output\n";
    return std::nullopt;
  }
  return o;
}

}  // namespace

// The set is built at the first call, so it is ready whenever a RenderOptions takes it as the
// default of its layers.
const std::set<std::string>& AllLayers() {
  static const std::set<std::string> layers = {"map", "isobars", "symbols", "winds", "fronts"};
  return layers;
}

std::span<const OptionRow> OptionTable() { return kRows; }

// The table is walked twice: first for the bracketed summary, " [--png FILE]" or " [--inspect]",
// then for one help line a row.
std::string Usage() {
  std::string text = "usage: soraz-render";
  for (const OptionRow& row : kRows)
    text += std::string(" [") + row.name + (row.value ? std::string(" ") + row.value : "") + "]";
  text += " INPUT\n";
  text += HelpLine("INPUT", "an observation file (.DAT), an isobar file (.CNT) or a bulletin text (.TXT)");
  for (const OptionRow& row : kRows) text += HelpLine(row.name, row.help);
  return text;
}

bool IsBulletinText(const std::string& path) { return EndsWithNoCase(path, ".TXT"); }

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  // Needed before the loop, whose index s.size() - suffix.size() would wrap round for a shorter
  // text.
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

// `i` moves past an option's value as well as its name. The first mistake ends the parse, so one
// message is written.
std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
  RenderOptions o;
  bool have_input = false;
  bool have_output = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (const OptionRow* row = FindRow(a)) {
      std::string value;
      if (row->value) {
        // An empty value is most likely a shell variable that was never set.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
          err << "soraz-render: " << a << " needs a value\n";
          return std::nullopt;
        }
        // The next argument is taken whatever it looks like: "--title --png" makes "--png" the
        // title.
        value = args[++i];
      }
      if (!row->apply(o, value, err)) return std::nullopt;
      have_output |= row->output;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      err << "soraz-render: unknown option " << a << "\n";
      return std::nullopt;
    } else if (have_input) {
      err << "soraz-render: only one input file can be drawn at a time\n";
      return std::nullopt;
    } else {
      // An empty argument or a lone "-" also lands here; the ending test below refuses it, or
      // archive mode does, which takes no input.
      o.input = a;
      have_input = true;
    }
  }
  // Has to come before the input and output tests, which an archive run could not pass. A positive
  // job count is enough to choose this branch.
  if (!o.archive.empty() || !o.out.empty() || o.jobs > 0) return ArchiveArguments(o, have_input, err);
  if (!have_input) {
    err << "soraz-render: no input file given\n";
    return std::nullopt;
  }
  // The kind of input is told by the ending of its name alone, in capitals or not.
  if (!EndsWithNoCase(o.input, ".DAT") && !EndsWithNoCase(o.input, ".CNT") && !IsBulletinText(o.input)) {
    err << "soraz-render: " << o.input
        << ": the input must be an observation file (.DAT), an isobar file (.CNT) or a bulletin text (.TXT)\n";
    return std::nullopt;
  }
  if (EndsWithNoCase(o.input, ".CNT") && (!o.dat.empty() || !o.check.empty() || !o.text.empty() || !o.script.empty())) {
    err << "soraz-render: an isobar file holds no observations for --dat, --check, --text or --script\n";
    return std::nullopt;
  }
  if (!have_output) {
    err << "soraz-render: nothing to write: give " << OutputNames() << "\n";
    return std::nullopt;
  }
  return o;
}

}  // namespace soraz
