// The printed page, laid out like the listener's chart form: a title line
// with the date and time, the map as large as the page allows, and beside or
// below it the reports as entered, in the order of the broadcast. One layout
// for the printer, the PDF export and soraz-render --pdf, drawn through the
// canvas like everything else.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// The page in points (1/72 inch): the area that can be printed on.
struct ChartPageSetup {
  double width = 0;
  double height = 0;
  // The date and time line as the user typed it.
  std::string title;
  // The empty form: map and grid, the table with the station names only.
  bool blank = false;
};

// One part of the bulletin in the table: its heading, its column captions
// with their widths in full-width characters, and its rows of cell texts.
struct ReportSection {
  std::string heading;
  std::vector<std::string> columns;
  std::vector<double> widths;
  std::vector<TextAlign> aligns;
  std::vector<std::vector<std::string>> rows;
};

// The name a station is printed under: the one the announcer reads out
// today where the station table keeps an older one (青島 for ﾁﾝﾀｵ, 上海 for
// ｼｬﾝﾊｲ, 武漢 for 漢口, ウラジオストク for ｳﾗｼﾞｵ, ...), and in full-width
// characters where the table writes half-width katakana.
std::string PrintedStationName(std::string_view table_name);

// The station reports (every station in the bulletin's order, by their
// printed names; the values of those reported), the ship reports and the
// fishery items, each as entered. A blank form keeps the station names and
// leaves empty rows to fill in.
std::vector<ReportSection> ReportSections(const ObservationStore& store, bool blank);

// The title line: the typed text after "天気図", or blanks to write the date
// in on a blank form.
std::string TitleLine(const std::string& typed);

// Where the parts of the page go, in points from the page's top left corner.
struct PageBox {
  double x = 0, y = 0, width = 0, height = 0;
};
struct ChartPageLayout {
  PageBox title, map, table;
  // Rows of the table a column holds, columns, row height and text size.
  int rows_per_column = 0;
  int columns = 0;
  double row_height = 0;
  double text_size = 0;
};
// The map beside the table on a page wider than high, above it otherwise.
ChartPageLayout LayOutChartPage(double width, double height, int table_rows);

// The lines of the table: a heading and a caption row for each section
// shown, then its rows.
int TableRows(const std::vector<ReportSection>& sections);

// Draws the page onto `page`. `draw_map` draws the 400 x 400 map in map
// pixels, as on the screen; on the page it is scaled into the map box, its
// lines are cut off at the map's edge and whatever else lies outside it is
// left out. A blank form marks every station on its map with a small circle
// to plot the reports at by hand.
void DrawChartPage(const ObservationStore& store, const ChartPageSetup& setup,
                   const std::function<void(Canvas&)>& draw_map, Canvas& page);

}  // namespace soraz
