#include "engine/chart_page.h"

#include <algorithm>
#include <cmath>

#include "engine/map_geometry.h"
#include "engine/point_list.h"
#include "store/codes.h"
#include "store/observation_entry.h"

namespace soraz {

namespace {

constexpr double kMapSide = 400;
// The table's column is this many full-width characters wide: the station
// section's cells, the widest of the three.
constexpr double kTableEms = 20.5;
// Rows no taller than this, in points, however much room there is.
constexpr double kMaxRowHeight = 14;
// The text of a row fills this share of its height.
constexpr double kTextOfRow = 0.75;
// A pixel of the map is more than a point wide on the page: a line one
// pixel wide prints half of it, as thin as a pen line on the old forms.
constexpr double kPrintedLineScale = 0.5;
constexpr double kTableLineWidth = 0.4;
constexpr double kFrameLineWidth = 0.8;
constexpr Colour kInk = Rgb(0, 0, 0);
// Empty rows of a blank form, to write the ships and fishery items in.
constexpr int kBlankShipRows = 6;
constexpr int kBlankFisheryRows = 8;

// A blank form's station mark: half the weather symbol's circle, in ink.
constexpr double kStationMarkRadius = 2.5;
// The height of a station's name beside it, in map pixels.
constexpr double kStationNameSize = 6;

// The station table's older names and what the broadcast calls them today;
// its half-width names in full width.
constexpr struct {
  std::string_view table, today;
} kTodaysNames[] = {
    {"ｳﾗｼﾞｵ", "ウラジオストク"},
    {"ｼｬﾝﾊｲ", "上海"},
    {"ﾁﾝﾀｵ", "青島"},
    {"漢口", "武漢"},
    {"ﾗﾜｰｸﾞ", "バスコ"},
    {"ﾃﾁｭｰﾍ", "ダリネゴルスク"},
    {"ﾁｪｼﾞｭ島", "済州島"},
    {"ｳﾙﾙﾝ島", "鬱陵島"},
    {"モッポ", "木浦"},
    {"ｼﾝｼﾙ島", "シムシル島"},
    {"松輪島", "マツア島"},
    {"アモイ", "厦門"},
    {"香港", "ホンコン"},
    {"ﾎﾟﾛﾅｲｽｸ", "ポロナイスク"},
    {"ﾊﾊﾞﾛﾌｽｸ", "ハバロフスク"},
};

std::string Number(int32_t v) { return std::to_string(v); }
std::string PositiveOrEmpty(int32_t v) { return v > 0 ? Number(v) : std::string(); }

// Where a segment enters and leaves the map (Liang and Barsky); false when
// it misses the map.
bool ClipToMap(double& x1, double& y1, double& x2, double& y2) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1, kMapSide - x1, y1, kMapSide - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx, y1 = oy + t0 * dy;
  x2 = ox + t1 * dx, y2 = oy + t1 * dy;
  return true;
}

bool OnMap(double x, double y) { return x >= 0 && y >= 0 && x <= kMapSide && y <= kMapSide; }

// The map's drawing, in map pixels, moved and scaled into the map box of the
// page; nothing of it reaches beyond the map's edge except the rim of a
// symbol whose centre lies on the map.
class MapOnPage : public Canvas {
 public:
  MapOnPage(Canvas& page, const PageBox& box) : page_(page), x0_(box.x), y0_(box.y), scale_(box.width / kMapSide) {}
  Colour BackgroundPixel(int, int) const override { return page_.BackColour(); }

 protected:
  void DrawLine(double x1, double y1, double x2, double y2, Colour colour) override {
    if (!ClipToMap(x1, y1, x2, y2)) return;
    Stroked();
    page_.Line(X(x1), Y(y1), X(x2), Y(y2), colour);
  }
  void DrawCircle(double cx, double cy, double radius, Colour colour) override {
    if (!OnMap(cx, cy)) return;
    Stroked();
    page_.Circle(X(cx), Y(cy), radius * scale_, colour);
  }
  void DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start, bool radius_at_end,
               Colour colour) override {
    if (!OnMap(cx, cy)) return;
    Stroked();
    page_.Arc(X(cx), Y(cy), radius * scale_, start, end, radius_at_start, radius_at_end, colour);
  }
  void DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) override {
    // Both corner pixels belong to the box: it reaches to the far side of
    // the larger one.
    const double left = std::max(std::min(x1, x2), 0.0), right = std::min(std::max(x1, x2) + 1, kMapSide);
    const double top = std::max(std::min(y1, y2), 0.0), bottom = std::min(std::max(y1, y2) + 1, kMapSide);
    if (left >= right || top >= bottom) return;
    page_.FillBox(X(left), Y(top), X(right), Y(bottom), colour);
  }
  void DrawText(double x, double y, const std::string& utf8) override {
    if (!OnMap(x, y)) return;
    Lettered();
    page_.Text(X(x), Y(y), utf8);
  }
  void DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) override {
    if (!OnMap(x1, y1)) return;
    Lettered();
    page_.TextInBox(X(x1), Y(y1), X(x2), Y(y2), utf8, align);
  }
  // The page is not the map's to erase.
  void EraseDrawing() override {}

 private:
  double X(double x) const { return x0_ + x * scale_; }
  double Y(double y) const { return y0_ + y * scale_; }
  void Stroked() { page_.SetStroke({CurrentStroke().width * scale_ * kPrintedLineScale, CurrentStroke().dashed}); }
  void Lettered() {
    page_.SetTextSize(TextSize() * scale_);
    page_.SetForeColour(ForeColour());
  }

  Canvas& page_;
  double x0_, y0_, scale_;
};

struct TableLine {
  enum class Kind { Heading, Captions, Row } kind;
  const ReportSection* section;
  const std::vector<std::string>* cells;
};

std::vector<TableLine> LinesOf(const std::vector<ReportSection>& sections) {
  std::vector<TableLine> lines;
  for (const ReportSection& s : sections) {
    lines.push_back({TableLine::Kind::Heading, &s, nullptr});
    lines.push_back({TableLine::Kind::Captions, &s, &s.columns});
    for (const auto& row : s.rows) lines.push_back({TableLine::Kind::Row, &s, &row});
  }
  return lines;
}

void DrawTableLine(Canvas& page, const TableLine& line, double x, double y, const ChartPageLayout& layout) {
  const double em = layout.text_size, h = layout.row_height;
  if (line.kind == TableLine::Kind::Heading) {
    page.TextInBox(x, y, x + kTableEms * em, y + h, line.section->heading, TextAlign::Left);
    return;
  }
  const ReportSection& s = *line.section;
  double width = 0;
  for (double w : s.widths) width += w * em;
  page.SetStroke({kTableLineWidth, false});
  if (line.kind == TableLine::Kind::Captions) page.Line(x, y, x + width, y, kInk);
  page.Line(x, y + h, x + width, y + h, kInk);
  const double pad = em * 0.15;
  double left = x;
  for (std::size_t i = 0; i < s.widths.size(); ++i) {
    const double right = left + s.widths[i] * em;
    page.Line(left, y, left, y + h, kInk);
    const std::string& text = i < line.cells->size() ? (*line.cells)[i] : std::string();
    const TextAlign align = line.kind == TableLine::Kind::Captions ? TextAlign::Centre : s.aligns[i];
    if (!text.empty()) page.TextInBox(left + pad, y, right - pad, y + h, text, align);
    left = right;
  }
  page.Line(left, y, left, y + h, kInk);
}

}  // namespace

std::string PrintedStationName(std::string_view table_name) {
  for (const auto& n : kTodaysNames)
    if (n.table == table_name) return std::string(n.today);
  return std::string(table_name);
}

std::vector<ReportSection> ReportSections(const ObservationStore& store, bool blank) {
  constexpr TextAlign L = TextAlign::Left, R = TextAlign::Right;
  std::vector<ReportSection> out;
  const PointListLayout parts = EntriesLayoutOf(store);

  ReportSection stations{"各地の天気",
                         {"地点", "風向", "風力", "天気", "気圧", "気温"},
                         // The longest printed names, ウラジオストク and
                         // ダリネゴルスク, are seven characters; a direction
                         // of three (北北西) needs its padding beside it.
                         {7, 3.5, 2, 3.5, 2.5, 2},
                         {L, L, R, L, R, R},
                         {}};
  for (int i = 0; i < parts.stations && i < kCapacity; ++i) {
    const auto& d = store.TenkiData[i];
    // The rule of the entry window's row: calm, no pressure and no
    // temperature is a station not reported.
    const bool reported = !(d[2] == 0 && d[4] == 0 && d[5] == 0);
    const std::string name = PrintedStationName(store.TitenMei[i]);
    if (blank || !reported) {
      stations.rows.push_back({name, "", "", "", "", ""});
      continue;
    }
    const bool calm = d[2] == 0;
    // As the file: the summit's pressure is none to print.
    const bool pressure = ReportsSeaLevelPressure(store.TitenMei[i]);
    stations.rows.push_back({name, calm ? std::string() : std::string(DirectionName(d[1])), Number(d[2]),
                             std::string(WeatherName(d[3])), pressure ? PositiveOrEmpty(d[4]) : std::string(),
                             Number(d[5])});
  }
  out.push_back(std::move(stations));

  ReportSection ships{"船舶の報告",
                      {"緯度", "経度", "風向", "風力", "天気", "気圧"},
                      {2.2, 2.5, 3.5, 2, 3.5, 2.5},
                      {R, R, L, R, L, R},
                      {}};
  if (blank) {
    ships.rows.assign(kBlankShipRows, std::vector<std::string>(6));
  } else {
    for (int k = 0; k < parts.ships && k < kCapacity; ++k) {
      const auto& d = store.SenpakuData[k];
      ships.rows.push_back({Number(store.SenpakuIti[k][1]), Number(store.SenpakuIti[k][0]),
                            d[2] == 0 ? std::string() : std::string(DirectionName(d[1])), Number(d[2]),
                            std::string(WeatherName(d[3])), PositiveOrEmpty(d[4])});
    }
  }
  if (!ships.rows.empty()) out.push_back(std::move(ships));

  ReportSection items{"漁業気象", {"種類", "緯度", "経度", "気圧"}, {4.5, 2, 2.5, 2.5}, {L, R, R, R}, {}};
  if (blank) {
    items.rows.assign(kBlankFisheryRows, std::vector<std::string>(4));
  } else {
    for (int k = 0; k < parts.items && k < kCapacity; ++k)
      items.rows.push_back({store.GyogyouSyurui[k], Number(store.GyogyouIti[k][1]), Number(store.GyogyouIti[k][0]),
                            PositiveOrEmpty(store.GyogyouKiatu[k])});
  }
  if (!items.rows.empty()) out.push_back(std::move(items));
  return out;
}

std::string TitleLine(const std::string& typed) {
  return typed.empty() ? "天気図　　　　年　　月　　日　　時" : "天気図　" + typed;
}

int TableRows(const std::vector<ReportSection>& sections) {
  int n = 0;
  for (const ReportSection& s : sections) n += 2 + static_cast<int>(s.rows.size());
  return n;
}

ChartPageLayout LayOutChartPage(double width, double height, int table_rows) {
  ChartPageLayout l;
  const double unit = std::min(width, height);
  const double title_height = std::clamp(unit * 0.05, 14.0, 30.0);
  const double gap = unit * 0.02;
  l.title = {0, 0, width, title_height};
  const double body_y = title_height + gap, body_height = std::max(height - body_y, 0.0);
  if (width > height) {
    const double side = std::max(std::min(body_height, width * 0.6), 0.0);
    l.map = {0, body_y, side, side};
    l.table = {side + gap, body_y, std::max(width - side - gap, 0.0), body_height};
  } else {
    const double side = std::max(std::min(width, body_height * 0.62), 0.0);
    l.map = {(width - side) / 2, body_y, side, side};
    l.table = {0, body_y + side + gap, width, std::max(body_height - side - gap, 0.0)};
  }
  // As many columns as give the tallest rows: a column is kTableEms
  // characters wide, with one character between columns.
  const int rows = std::max(table_rows, 1);
  for (int c = 1; c <= 8; ++c) {
    const int per_column = (rows + c - 1) / c;
    const double by_height = l.table.height / per_column;
    const double by_width = l.table.width / (c * kTableEms + (c - 1)) / kTextOfRow;
    const double h = std::min({kMaxRowHeight, by_height, by_width});
    if (h > l.row_height) {
      l.row_height = h;
      l.columns = c;
      l.rows_per_column = per_column;
    }
  }
  l.text_size = l.row_height * kTextOfRow;
  return l;
}

void DrawChartPage(const ObservationStore& store, const ChartPageSetup& setup,
                   const std::function<void(Canvas&)>& draw_map, Canvas& page) {
  const std::vector<ReportSection> sections = ReportSections(store, setup.blank);
  const ChartPageLayout layout = LayOutChartPage(setup.width, setup.height, TableRows(sections));

  page.SetForeColour(kInk);
  page.SetTextSize(layout.title.height * kTextOfRow);
  page.TextInBox(layout.title.x, layout.title.y, layout.title.x + layout.title.width,
                 layout.title.y + layout.title.height, TitleLine(setup.title), TextAlign::Left);

  MapOnPage map(page, layout.map);
  map.SetForeColour(store.IroSettei[2]);
  if (draw_map) draw_map(map);
  if (setup.blank) {
    map.SetStroke({});
    // Named beside its mark in small print, so that a report heard can be
    // written at its place by hand.
    map.SetForeColour(kInk);
    map.SetTextSize(kStationNameSize);
    for (int i = 0; i < store.TitenSu && i < kCapacity; ++i) {
      const double x = store.TitenXY[i][0], y = store.TitenXY[i][1];
      map.Circle(x, y, kStationMarkRadius, kInk);
      map.Text(x + kStationMarkRadius + 1, y - kStationNameSize / 2, PrintedStationName(store.TitenMei[i]));
    }
    // The degrees of the grid at the frame, so a ship's report heard can be
    // plotted between the lines.
    for (const GridLabel& l : GridLabels(store)) map.TextInBox(l.x1, l.y1, l.x2, l.y2, l.text, l.align);
  }
  const PageBox& m = layout.map;
  page.SetStroke({kFrameLineWidth, false});
  page.Line(m.x, m.y, m.x + m.width, m.y, kInk);
  page.LineTo(m.x + m.width, m.y + m.height, kInk);
  page.LineTo(m.x, m.y + m.height, kInk);
  page.LineTo(m.x, m.y, kInk);

  page.SetForeColour(kInk);
  page.SetTextSize(layout.text_size);
  const std::vector<TableLine> lines = LinesOf(sections);
  const double column_step = (kTableEms + 1) * layout.text_size;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int column = static_cast<int>(i) / std::max(layout.rows_per_column, 1);
    const int row = static_cast<int>(i) % std::max(layout.rows_per_column, 1);
    DrawTableLine(page, lines[i], layout.table.x + column * column_step, layout.table.y + row * layout.row_height,
                  layout);
  }
  page.SetStroke({});
}

}  // namespace soraz
