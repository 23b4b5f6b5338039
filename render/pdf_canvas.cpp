#include "render/pdf_canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/chart_page.h"
#include "render/pdf_number.h"

namespace soraz {

namespace {

bool Drawable(double v) { return std::isfinite(v) && std::fabs(v) <= kPdfNumberLimit; }

template <typename... T>
bool Drawable(double v, T... rest) {
  return Drawable(v) && Drawable(rest...);
}

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex16(std::string& out, unsigned v) {
  out += kHex[v >> 12 & 15];
  out += kHex[v >> 8 & 15];
  out += kHex[v >> 4 & 15];
  out += kHex[v & 15];
}

// The character as UTF-16 hexadecimal, a surrogate pair beyond the BMP.
void AppendUtf16(std::string& out, char32_t c) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    AppendHex16(out, 0xD800 + (c >> 10));
    AppendHex16(out, 0xDC00 + (c & 0x3FF));
  } else {
    AppendHex16(out, c);
  }
}

void AppendInt(std::string& out, std::size_t v) { AppendPdfNumber(out, static_cast<double>(v)); }

// zlib at its fastest level. On the winter page level 1 takes 1.3 ms of the
// file's 2 ms and packs 258 KB of streams into 74 KB; level 6 takes four
// times as long for 8 % less. Every stream is packed: the outlines pack
// worst, to three quarters, but the font's stream as a whole to a third.
std::string Deflate(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 1) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// The objects of the file, numbered from 1, and where each starts.
class PdfFile {
 public:
  PdfFile() { out_ = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"; }
  std::string& Begin(int number) {
    if (offsets_.size() < static_cast<std::size_t>(number)) offsets_.resize(static_cast<std::size_t>(number));
    offsets_[static_cast<std::size_t>(number) - 1] = out_.size();
    AppendInt(out_, static_cast<std::size_t>(number));
    out_ += " 0 obj\n";
    return out_;
  }
  void End() { out_ += "\nendobj\n"; }
  // A stream object; compressed when it comes out smaller.
  void Stream(int number, const std::string& dictionary, const std::string& bytes, bool compress) {
    std::string packed = compress ? Deflate(bytes) : std::string();
    const bool packed_wins = !packed.empty() && packed.size() < bytes.size();
    const std::string& body = packed_wins ? packed : bytes;
    std::string& o = Begin(number);
    o += "<< /Length ";
    AppendInt(o, body.size());
    if (packed_wins) o += " /Filter /FlateDecode";
    o += dictionary;
    o += " >>\nstream\n";
    o += body;
    o += "\nendstream";
    End();
  }
  std::string Finish(int root, int info) {
    const std::size_t xref = out_.size();
    out_ += "xref\n0 ";
    AppendInt(out_, offsets_.size() + 1);
    out_ += "\n0000000000 65535 f \n";
    for (std::size_t at : offsets_) {
      char entry[21] = "0000000000 00000 n \n";
      for (int k = 9; k >= 0; --k, at /= 10) entry[k] = static_cast<char>('0' + at % 10);
      out_.append(entry, 20);
    }
    out_ += "trailer\n<< /Size ";
    AppendInt(out_, offsets_.size() + 1);
    out_ += " /Root ";
    AppendInt(out_, static_cast<std::size_t>(root));
    out_ += " 0 R /Info ";
    AppendInt(out_, static_cast<std::size_t>(info));
    out_ += " 0 R >>\nstartxref\n";
    AppendInt(out_, xref);
    out_ += "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

// A text string of the document's information: UTF-16 with its byte order
// mark, in hexadecimal.
std::string InfoText(const std::string& utf8) {
  std::string out = "<FEFF";
  for (char32_t c : CodePoints(ValidUtf8(utf8))) AppendUtf16(out, c);
  return out + ">";
}

}  // namespace

PdfCanvas::PdfCanvas(const TrueTypeFont& font, double page_width, double page_height, double margin, double area_width,
                     double area_height)
    : font_(font),
      page_width_(page_width),
      page_height_(page_height),
      width_(area_width),
      height_(area_height),
      used_(static_cast<std::size_t>(font.GlyphCount()), false),
      unicode_(static_cast<std::size_t>(font.GlyphCount()), 0) {
  content_.reserve(1 << 17);
  // y runs down from the printable area's corner, as on the screen; flat
  // ends and bevelled joins, as the page's pen draws.
  content_ += "1 0 0 -1 ";
  Number(margin);
  content_ += ' ';
  Number(page_height - margin);
  content_ += " cm 0 J 2 j\n";
}

Colour PdfCanvas::BackgroundPixel(int, int) const { return BackColour(); }

void PdfCanvas::Number(double v) { AppendPdfNumber(content_, v); }

void PdfCanvas::Point(double x, double y, const char* op) {
  Number(x);
  content_ += ' ';
  Number(y);
  content_ += op;
}

void PdfCanvas::StrokeColour(Colour c) {
  if (stroke_colour_ == static_cast<int64_t>(c)) return;
  stroke_colour_ = c;
  Number(RedOf(c) / 255.0), content_ += ' ', Number(GreenOf(c) / 255.0), content_ += ' ';
  Number(BlueOf(c) / 255.0), content_ += " RG\n";
}

void PdfCanvas::FillColour(Colour c) {
  if (fill_colour_ == static_cast<int64_t>(c)) return;
  fill_colour_ = c;
  Number(RedOf(c) / 255.0), content_ += ' ', Number(GreenOf(c) / 255.0), content_ += ' ';
  Number(BlueOf(c) / 255.0), content_ += " rg\n";
}

bool PdfCanvas::UseStroke(Colour colour) {
  const soraz::Stroke& s = CurrentStroke();
  // Cairo draws nothing with a pen of no width; PDF would draw its
  // thinnest line.
  if (!(s.width > 0) || !Drawable(s.width * (kDashLength + kDashGap))) return false;
  StrokeColour(colour);
  if (line_width_ != s.width) {
    line_width_ = s.width;
    Number(s.width);
    content_ += " w\n";
  }
  const double unit = s.dashed ? s.width : 0;
  if (dash_unit_ != unit) {
    dash_unit_ = unit;
    if (unit == 0) {
      content_ += "[] 0 d\n";
    } else {
      content_ += '[';
      Number(kDashLength * unit);
      content_ += ' ';
      Number(kDashGap * unit);
      content_ += "] 0 d\n";
    }
  }
  return true;
}

void PdfCanvas::Flush() {
  if (!held_) return;
  held_ = false;
  content_ += "S\n";
}

void PdfCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  if (!Drawable(x1, y1, x2, y2)) return;
  if (held_ && (colour != held_colour_ || !(CurrentStroke() == held_stroke_))) Flush();
  if (!held_) {
    if (!UseStroke(colour)) return;
    held_ = true;
    held_colour_ = colour;
    held_stroke_ = CurrentStroke();
    Point(x1, y1, " m ");
  } else if (x1 != held_x_ || y1 != held_y_) {
    // A line that goes on from the last one is joined to it.
    Point(x1, y1, " m ");
  }
  Point(x2, y2, " l\n");
  held_x_ = x2, held_y_ = y2;
}

void PdfCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  Flush();
  // A circle of no radius is a path of no length, which cairo's flat ends
  // leave unseen.
  if (!(radius > 0) || !Drawable(cx, cy, radius, cx + radius, cy + radius, cx - radius, cy - radius) ||
      !UseStroke(colour))
    return;
  // Four quarters of Bézier curves, as cairo would draw the circle.
  const double r = radius, k = 4.0 / 3.0 * std::tan(std::numbers::pi / 8) * r;
  Point(cx + r, cy, " m ");
  Point(cx + r, cy + k, " "), Point(cx + k, cy + r, " "), Point(cx, cy + r, " c\n");
  Point(cx - k, cy + r, " "), Point(cx - r, cy + k, " "), Point(cx - r, cy, " c\n");
  Point(cx - r, cy - k, " "), Point(cx - k, cy - r, " "), Point(cx, cy - r, " c\n");
  Point(cx + k, cy - r, " "), Point(cx + r, cy - k, " "), Point(cx + r, cy, " c h S\n");
}

void PdfCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                        bool radius_at_end, Colour colour) {
  Flush();
  if (!Drawable(cx, cy, radius, cx + radius, cy + radius, cx - radius, cy - radius) || !std::isfinite(end - start) ||
      !UseStroke(colour))
    return;
  const double span = ArcSpan(start, end);
  // Screen y runs down: the engine's counter-clockwise angle a is at
  // (cx + r cos a, cy - r sin a).
  auto rim_x = [&](double a) { return cx + radius * std::cos(a); };
  auto rim_y = [&](double a) { return cy - radius * std::sin(a); };
  if (radius_at_start) {
    Point(cx, cy, " m ");
    Point(rim_x(start), rim_y(start), " l\n");
  } else {
    Point(rim_x(start), rim_y(start), " m\n");
  }
  // Pieces of a quarter turn at most, each one Bézier curve.
  const int pieces = std::max(1, static_cast<int>(std::ceil(span / (std::numbers::pi / 2) - 1e-9)));
  const double step = span / pieces, k = 4.0 / 3.0 * std::tan(step / 4) * radius;
  for (int i = 0; i < pieces; ++i) {
    const double a0 = start + step * i, a1 = start + step * (i + 1);
    Point(rim_x(a0) - k * std::sin(a0), rim_y(a0) - k * std::cos(a0), " ");
    Point(rim_x(a1) + k * std::sin(a1), rim_y(a1) + k * std::cos(a1), " ");
    Point(rim_x(a1), rim_y(a1), " c\n");
  }
  if (radius_at_end) Point(cx, cy, " l\n");
  content_ += "S\n";
}

void PdfCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  Flush();
  if (!Drawable(x1, y1, x2, y2, x2 - x1, y2 - y1)) return;
  FillColour(colour);
  Point(std::min(x1, x2), std::min(y1, y2), " ");
  Point(std::fabs(x2 - x1), std::fabs(y2 - y1), " re f\n");
}

std::vector<uint16_t> PdfCanvas::Glyphs(const std::string& utf8) {
  std::vector<uint16_t> glyphs;
  for (char32_t c : CodePoints(ValidUtf8(utf8))) {
    const uint16_t g = font_.GlyphOf(c);
    glyphs.push_back(g);
    if (!used_[g]) used_[g] = true, unicode_[g] = c;
  }
  return glyphs;
}

double PdfCanvas::Advance(const std::vector<uint16_t>& glyphs) const {
  double units = 0;
  for (uint16_t g : glyphs) units += font_.Advance(g);
  return units * TextSize() / font_.UnitsPerEm();
}

void PdfCanvas::ShowGlyphs(double x, double baseline, const std::vector<uint16_t>& glyphs) {
  FillColour(ForeColour());
  content_ += "BT /F1 ";
  Number(TextSize());
  // Upright again in the page's y-down space.
  content_ += " Tf 1 0 0 -1 ";
  Point(x, baseline, " Tm <");
  for (uint16_t g : glyphs) AppendHex16(content_, g);
  content_ += "> Tj ET\n";
}

void PdfCanvas::DrawText(double x, double y, const std::string& utf8) {
  Flush();
  if (!(TextSize() > 0) || !Drawable(x, y, TextSize() * 1000)) return;
  const std::vector<uint16_t> glyphs = Glyphs(utf8);
  if (glyphs.empty()) return;
  ShowGlyphs(x, y + TextSize() * font_.Ascender() / font_.UnitsPerEm(), glyphs);
}

void PdfCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
  Flush();
  if (!(TextSize() > 0) || !Drawable(x1, y1, x2, y2, x2 - x1, y2 - y1, TextSize() * 1000)) return;
  const double left = std::min(x1, x2), top = std::min(y1, y2);
  const double width = std::fabs(x2 - x1), height = std::fabs(y2 - y1);
  const std::vector<uint16_t> glyphs = Glyphs(utf8);
  if (glyphs.empty()) return;
  const double scale = TextSize() / font_.UnitsPerEm();
  const double advance = Advance(glyphs);
  if (!Drawable(advance)) return;
  const double x = align == TextAlign::Left     ? left
                   : align == TextAlign::Centre ? left + (width - advance) / 2
                                                : left + width - advance;
  const double ascent = font_.Ascender() * scale, descent = font_.Descender() * scale;
  // The line, ascent and descent, centred between top and bottom.
  const double baseline = top + (height - (ascent + descent)) / 2 + ascent;
  // The ink of the glyphs, to cut the text off at the box only when it
  // reaches past it: most cells hold their text.
  double ink_left = 0, ink_top = 0, ink_right = 0, ink_bottom = 0, pen = x;
  bool inked = false;
  for (uint16_t g : glyphs) {
    TrueTypeFont::Box box;
    if (font_.BoxOf(g, box) && box.x_max > box.x_min && box.y_max > box.y_min) {
      const double l = pen + box.x_min * scale, r = pen + box.x_max * scale;
      const double t = baseline - box.y_max * scale, b = baseline - box.y_min * scale;
      if (!inked) {
        ink_left = l, ink_right = r, ink_top = t, ink_bottom = b, inked = true;
      } else {
        ink_left = std::min(ink_left, l), ink_right = std::max(ink_right, r);
        ink_top = std::min(ink_top, t), ink_bottom = std::max(ink_bottom, b);
      }
    }
    pen += font_.Advance(g) * scale;
  }
  if (!inked) ink_left = ink_right = x, ink_top = ink_bottom = baseline;
  const bool inside = ink_left >= left && ink_top >= top && ink_right <= left + width && ink_bottom <= top + height;
  if (!inside) {
    content_ += "q ";
    Point(left, top, " ");
    Point(width, height, " re W n\n");
  }
  const int64_t fill = fill_colour_;
  ShowGlyphs(x, baseline, glyphs);
  if (!inside) {
    content_ += "Q\n";
    // Q brings back the colour from before q.
    fill_colour_ = fill;
  }
}

void PdfCanvas::EraseDrawing() {
  Flush();
  FillColour(BackColour());
  Point(0, 0, " ");
  Point(width_, height_, " re f\n");
}

std::string PdfCanvas::Document(const std::string& title, const std::string& creator) {
  Flush();
  const double per_unit = 1000.0 / font_.UnitsPerEm();
  // The subset's tag: six capitals from the glyphs it holds, so that two
  // subsets of the font differ in name.
  uint32_t hash = 2166136261u;
  for (std::size_t g = 0; g < used_.size(); ++g)
    if (used_[g]) hash = (hash ^ static_cast<uint32_t>(g)) * 16777619u;
  std::string name;
  for (int k = 0; k < 6; ++k, hash /= 26) name += static_cast<char>('A' + hash % 26);
  name += '+' + font_.PostScriptName();

  PdfFile file;
  enum { kCatalog = 1, kPages, kPage, kContent, kType0, kCidFont, kDescriptor, kFontFile, kToUnicode, kInfo };
  std::string* o = &file.Begin(kCatalog);
  *o += "<< /Type /Catalog /Pages 2 0 R >>";
  file.End();
  o = &file.Begin(kPages);
  *o += "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  file.End();
  o = &file.Begin(kPage);
  *o += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  AppendPdfNumber(*o, page_width_);
  *o += ' ';
  AppendPdfNumber(*o, page_height_);
  *o += "] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>";
  file.End();
  file.Stream(kContent, "", content_, true);

  o = &file.Begin(kType0);
  *o += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
        " /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 9 0 R >>";
  file.End();

  o = &file.Begin(kCidFont);
  *o += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R"
        " /CIDToGIDMap /Identity /W [";
  for (std::size_t g = 0; g < used_.size();) {
    if (!used_[g]) {
      ++g;
      continue;
    }
    AppendInt(*o, g);
    *o += " [";
    for (; g < used_.size() && used_[g]; ++g) {
      AppendPdfNumber(*o, font_.Advance(static_cast<uint16_t>(g)) * per_unit);
      *o += ' ';
    }
    o->back() = ']';
    *o += ' ';
  }
  *o += "] >>";
  file.End();

  o = &file.Begin(kDescriptor);
  *o += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
  for (int k = 0; k < 4; ++k) {
    AppendPdfNumber(*o, font_.FontBox()[k] * per_unit);
    *o += k < 3 ? " " : "]";
  }
  *o += " /ItalicAngle 0 /Ascent ";
  AppendPdfNumber(*o, font_.Ascender() * per_unit);
  *o += " /Descent ";
  AppendPdfNumber(*o, -font_.Descender() * per_unit);
  *o += " /CapHeight ";
  AppendPdfNumber(*o, font_.Ascender() * per_unit);
  *o += " /StemV 80 /FontFile2 8 0 R >>";
  file.End();

  const std::string program = font_.Subset(used_);
  std::string length1 = " /Length1 ";
  AppendInt(length1, program.size());
  file.Stream(kFontFile, length1, program, true);

  // What each glyph stands for, so that a reader's search and copy find the
  // characters; a hundred to a block, as a CMap allows.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<uint16_t> mapped;
  for (std::size_t g = 0; g < used_.size(); ++g)
    if (used_[g]) mapped.push_back(static_cast<uint16_t>(g));
  for (std::size_t from = 0; from < mapped.size(); from += 100) {
    const std::size_t to = std::min(mapped.size(), from + 100);
    AppendInt(cmap, to - from);
    cmap += " beginbfchar\n";
    for (std::size_t i = from; i < to; ++i) {
      cmap += '<';
      AppendHex16(cmap, mapped[i]);
      cmap += "> <";
      AppendUtf16(cmap, unicode_[mapped[i]]);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  file.Stream(kToUnicode, "", cmap, true);

  o = &file.Begin(kInfo);
  *o += "<< /Title " + InfoText(title) + " /Creator " + InfoText(creator) + " /Producer " + InfoText(creator) + " >>";
  file.End();
  return file.Finish(kCatalog, kInfo);
}

}  // namespace soraz

namespace soraz {

namespace {

// The label font, read once for every page of the run (the archive draws
// many), or why it could not be.
struct LoadedFont {
  std::unique_ptr<TrueTypeFont> font;
  std::string why;
};

const LoadedFont& PageFont() {
  static const LoadedFont loaded = [] {
    LoadedFont l;
    const std::string file = LabelFontFile();
    if (file.empty()) {
      l.why = "no font for the labels (IPA Gothic, from fonts-ipafont-gothic) was found";
    } else {
      l.font = TrueTypeFont::Open(file, l.why);
      if (!l.font) l.why = "the font of the labels cannot be read: " + l.why;
    }
    return l;
  }();
  return loaded;
}

}  // namespace

std::optional<std::string> ChartPagePdf(const ObservationStore& store, const std::string& title,
                                        const std::function<void(Canvas&)>& draw_map, std::string& why) {
  const LoadedFont& loaded = PageFont();
  if (!loaded.font) {
    why = loaded.why;
    return std::nullopt;
  }
  ChartPageSetup setup;
  setup.width = kPdfPageWidth - 2 * kPdfMargin;
  setup.height = kPdfPageHeight - 2 * kPdfMargin;
  setup.title = title;
  PdfCanvas page(*loaded.font, kPdfPageWidth, kPdfPageHeight, kPdfMargin, setup.width, setup.height);
  DrawChartPage(store, setup, draw_map, page);
  return page.Document(TitleLine(title), "Soraz");
}

}  // namespace soraz
