// The command line of soraz-render: one row per option, from which both the
// parser and the usage text are made, so that a new option is one new row.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "store/observation_store.h"

namespace soraz {

// The layers in drawing order; --layers picks among them.
const std::set<std::string>& AllLayers();

struct RenderOptions {
  std::string png, svg, cnt, pdf, input;
  // The date and time line of the PDF page.
  std::string title;
  ChartStyle style = ChartStyle::Classic;
  // The observation file of what was read, and the published bulletin the
  // input is compared with.
  std::string dat, check;
  // The bulletin of what was read, in the announcer's words, and its spoken
  // script.
  std::string text, script;
  double interval = 2;
  std::set<std::string> layers = AllLayers();
  // Print the check of the reports on standard output.
  bool list_findings = false;
  // Every evening of an archive folder, drawn into the folder `out`.
  std::string archive, out;
  int jobs = 0;  // worker processes; 0: one a core
  // The 3-D view's SVG; the hand correction's script; the satellite picture
  // under the map.
  std::string view3d, correct, image;
  // The cloud cross-section: 'h' through map row section_at, 'v' through
  // column section_at; 0 for none.
  char section = 0;
  int section_at = 0;
  // IroSettei(1..10) in place of the start-up colours, as the colour
  // settings window's OK leaves them.
  std::optional<std::array<Colour, 11>> colours;
};

struct OptionRow {
  const char* name;   // "--png"
  const char* value;  // what follows it in the usage ("FILE"); nullptr for an option without a value
  const char* help;   // one line of the usage
  // An option that gives something out (a file to write, or the check on
  // standard output); at least one of them is needed.
  bool output;
  // Takes the value (empty without one); false after a message to `err`
  // when it is wrong.
  bool (*apply)(RenderOptions& options, const std::string& value, std::ostream& err);
};

std::span<const OptionRow> OptionTable();

// The usage text, made from the table.
std::string Usage();

// Reads the arguments (without the program name); nullopt after a message
// when they are wrong. "--help" is not one of them: the caller answers it.
std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& args, std::ostream& err);

// A bulletin text as INPUT (".TXT"), read as the window's command reads it.
bool IsBulletinText(const std::string& path);

// Whether `s` ends in `suffix`, ASCII letters in either case (".DAT", ".dat").
bool EndsWithNoCase(const std::string& s, const std::string& suffix);

}  // namespace soraz
