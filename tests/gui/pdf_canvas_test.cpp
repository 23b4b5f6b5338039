// The parts of the renderer's PDF writer: its numbers, its reading of the
// label font (against FreeType's, which draws the PNG), the font subset it
// embeds, and its answer to a font file that is not one.
#include <cairo.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

#include "render/cairo_canvas.h"
#include "render/label_font.h"
#include "render/pdf_canvas.h"
#include "render/pdf_number.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// AppendPdfNumber adds to the end of its string, so starting from an empty one gives the number's
// text alone.
std::string Written(double v) {
  std::string s;
  AppendPdfNumber(s, v);
  return s;
}

TEST(PdfNumberTest, ThreeDecimalsWithoutTrailingZeros) {
  // The cases cover the edges of rounding: -0.0004 becomes "0" without a minus, 0.0005 goes up to
  // "0.001", and -999999999.9996 carries through all its digits to "-1000000000". Large values
  // must appear without an exponent.
  const struct {
    double value;
    const char* written;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {-0.0004, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.05, "0.05"},
      {-0.05, "-0.05"},
      {0.0005, "0.001"},
      {12.3456, "12.346"},
      {100.1, "100.1"},
      {1000, "1000"},
      {841.8897637795275, "841.89"},
      {595.2755905511812, "595.276"},
      {28.346456692913385, "28.346"},
      {255 / 255.0, "1"},
      {128 / 255.0, "0.502"},
      {1e9, "1000000000"},
      {-999999999.9996, "-1000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.value), c.written) << c.value;
}

TEST(PdfNumberTest, EveryNumberReadsBackWithinHalfAThousandth) {
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> page(-2000, 2000), exponent(-6, 9);
  for (int i = 0; i < 200000; ++i) {
    // Odd rounds take values of page size. Even rounds spread over the magnitudes from 1e-6 to
    // 1e9, with a minus when the round divides by four: round 4 is negative, round 6 positive.
    double v = i % 2 ? page(random) : std::pow(10.0, exponent(random)) * (i % 4 == 0 ? -1 : 1);
    const std::string s = Written(v);
    ASSERT_FALSE(s.empty());
    // A PDF real: an optional minus, digits, at most one point and three
    // decimals, the last of them no zero.
    const std::size_t point = s.find('.');
    ASSERT_EQ(s.find_first_not_of("-0123456789."), std::string::npos) << s;
    if (point != std::string::npos) {
      // Counts the characters after the point: "12.346" has size 6 and its point at 2, which
      // leaves 3.
      ASSERT_LE(s.size() - point - 1, 3u) << s;
      ASSERT_NE(s.back(), '0') << s;
    }
    ASSERT_NE(s, "-0");
    // Half a thousandth is the rounding to three decimals. The relative part allows for the
    // spacing of doubles, and comes to 0.000001 at 1e9.
    EXPECT_NEAR(std::strtod(s.c_str(), nullptr), v, 0.0005 + std::fabs(v) * 1e-15) << s;
  }
}

// The label font as FreeType reads it, unscaled.
class LabelFontTest : public ::testing::Test {
 protected:
  // Opens the same file with both readers, so the tests can compare them glyph by glyph. A fatal
  // failure here keeps the test body from running with a null font or face.
  void SetUp() override {
    file = LabelFontFile();
    ASSERT_FALSE(file.empty());
    std::string why;
    font = TrueTypeFont::Open(file, why);
    ASSERT_TRUE(font) << why;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  }
  // Also runs when SetUp stopped halfway, hence the null checks. The face goes first, because
  // closing the library would destroy the faces that belong to it.
  void TearDown() override {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  std::string file;
  std::unique_ptr<TrueTypeFont> font;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TEST_F(LabelFontTest, CharactersWidthsAndBoxesAreFreeTypes) {
  EXPECT_EQ(font->UnitsPerEm(), face->units_per_EM);
  EXPECT_EQ(font->Ascender(), face->ascender);
  // FreeType gives the descender as a negative number below the baseline; this reader gives the
  // distance as a positive one.
  EXPECT_EQ(font->Descender(), -face->descender);
  EXPECT_EQ(font->GlyphCount(), face->num_glyphs);
  for (char32_t c = 0; c < 0x30000; ++c) {
    // Every character below 0x10000 is compared, but above that only each multiple of seven, to
    // keep the loop short. The first of those is 0x10005.
    if (c >= 0x10000 && c % 7 != 0) continue;
    ASSERT_EQ(font->GlyphOf(c), FT_Get_Char_Index(face, c)) << std::hex << static_cast<uint32_t>(c);
  }
  for (int g = 0; g < face->num_glyphs; ++g) {
    // Without scaling and hinting FreeType answers in whole font units, so widths and boxes can be
    // compared exactly.
    ASSERT_EQ(FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    ASSERT_EQ(font->Advance(static_cast<uint16_t>(g)), m.horiAdvance) << g;
    TrueTypeFont::Box box;
    const bool outlined = font->BoxOf(static_cast<uint16_t>(g), box);
    // A glyph without points, such as a space, has no box: BoxOf must say so by its result, and
    // `box` is then not looked at.
    ASSERT_EQ(outlined, face->glyph->outline.n_points > 0) << g;
    if (!outlined) continue;
    FT_BBox cbox;
    // The control box spans all points of the outline, those off the curve included, so it may be
    // larger than the visible shape.
    FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
    ASSERT_EQ(box.x_min, cbox.xMin) << g;
    ASSERT_EQ(box.y_min, cbox.yMin) << g;
    ASSERT_EQ(box.x_max, cbox.xMax) << g;
    ASSERT_EQ(box.y_max, cbox.yMax) << g;
  }
}

TEST_F(LabelFontTest, TheLinesAndWidthsOfTheTextAreThoseCairoLaysOut) {
  // Cairo's page, whose layout ours must keep: its unhinted metrics.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  // The surface can be tiny because text is only measured on it, not drawn.
  cairo_t* cr = cairo_create(surface);
  // Nothing is drawn through this canvas. It is built on `cr`, and the measuring below goes to
  // that same `cr`.
  CairoCanvas canvas(cr, CairoCanvas::Mode::Vector, 10, 10);
  for (double size : {6.0, 7.5, 9.25, 12.0, 18.0}) {
    cairo_set_font_size(cr, size);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    // Turns font units into the units of the text size: with 1000 units to the em, size 12 would
    // make each unit 0.012.
    const double scale = size / font->UnitsPerEm();
    EXPECT_NEAR(line.ascent, font->Ascender() * scale, 1e-9) << size;
    EXPECT_NEAR(line.descent, font->Descender() * scale, 1e-9) << size;
    for (const char* text :
         {"石垣島", "ウラジオストク", "北北西", "1021", "-13", "ｳﾗｼﾞｵ", "天気図　1月5日 18時", "A b", "\xEF\xBF\xBD"}) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, text, &extents);
      double advance = 0;
      // The width is a plain sum of advances, one glyph per code point. Kerning or joined glyphs
      // in Cairo's layout would show up as a difference here.
      for (char32_t c : CodePoints(text)) advance += font->Advance(font->GlyphOf(c));
      EXPECT_NEAR(extents.x_advance, advance * scale, 1e-6) << text << " at " << size;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A canvas reached from the outside, as the engine's own canvas tests do.
class PageCanvas : public PdfCanvas {
 public:
  using PdfCanvas::DrawArc;
  using PdfCanvas::DrawCircle;
  using PdfCanvas::DrawFilledBox;
  using PdfCanvas::DrawLine;
  using PdfCanvas::DrawText;
  using PdfCanvas::DrawTextInBox;
  using PdfCanvas::PdfCanvas;
};

TEST_F(LabelFontTest, DrawingsOfNoNumberOrFarOffThePageAddNothingToIt) {
  // Each case drawn after one good line: the page is then the good line's
  // alone, and no number PDF readers cannot read is written.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Besides NaN and infinity the cases hold finite values such as 2e9 and 1e12, which must be
  // dropped as well, and sizes, widths and radii of zero or less.
  const struct {
    const char* name;
    std::function<void(PageCanvas&)> draw;
  } cases[] = {
      {"line to NaN", [](PageCanvas& c) { c.DrawLine(0, 0, nan, 1, 0); }},
      {"line from infinity", [](PageCanvas& c) { c.DrawLine(-inf, 0, 1, 1, 0); }},
      {"line far off", [](PageCanvas& c) { c.DrawLine(0, 0, 1e12, 1, 0); }},
      {"circle of NaN radius", [](PageCanvas& c) { c.DrawCircle(5, 5, nan, 0); }},
      {"circle of no radius", [](PageCanvas& c) { c.DrawCircle(5, 5, 0, 0); }},
      {"circle of a negative radius", [](PageCanvas& c) { c.DrawCircle(5, 5, -3, 0); }},
      {"circle far off", [](PageCanvas& c) { c.DrawCircle(5, 5, 2e9, 0); }},
      {"arc from NaN", [](PageCanvas& c) { c.DrawArc(5, 5, 3, nan, 1, false, false, 0); }},
      {"arc to infinity", [](PageCanvas& c) { c.DrawArc(5, 5, 3, 0, inf, true, true, 0); }},
      {"box of NaN", [](PageCanvas& c) { c.DrawFilledBox(0, nan, 3, 3, 0); }},
      {"box far off", [](PageCanvas& c) { c.DrawFilledBox(-2e9, 0, 3, 3, 0); }},
      {"text at NaN", [](PageCanvas& c) { c.DrawText(nan, 0, "石垣島"); }},
      {"text far off", [](PageCanvas& c) { c.DrawText(0, 5e9, "石垣島"); }},
      {"empty text", [](PageCanvas& c) { c.DrawText(0, 0, ""); }},
      {"text of a NUL", [](PageCanvas& c) { c.DrawTextInBox(0, 0, 9, 9, std::string(1, '\0'), TextAlign::Left); }},
      {"text in a box of infinity", [](PageCanvas& c) { c.DrawTextInBox(0, 0, inf, 9, "1021", TextAlign::Right); }},
      {"text of no size",
       [](PageCanvas& c) {
         // The size is changed only on the canvas of this case, since each case gets a fresh one.
         c.SetTextSize(0);
         c.DrawText(0, 0, "1021");
       }},
      {"text of a NaN size",
       [](PageCanvas& c) {
         c.SetTextSize(nan);
         c.DrawTextInBox(0, 0, 9, 9, "1021", TextAlign::Centre);
       }},
      {"line of no width",
       [](PageCanvas& c) {
         // Setting the stroke must leave no trace either: the whole content is compared, so even a
         // written width or colour without a line would fail.
         c.SetStroke({0, false});
         c.DrawLine(0, 0, 9, 9, 0x00FF00);
       }},
      {"line of a NaN width",
       [](PageCanvas& c) {
         c.SetStroke({nan, true});
         c.DrawLine(0, 0, 9, 9, 0x00FF00);
       }},
  };
  // The page to compare with, holding just the good line. Every case must be built with the same
  // arguments and the same first line.
  PageCanvas plain(*font, 100, 100, 10, 80, 80);
  plain.DrawLine(1, 2, 3, 4, 0xFF);
  const std::string good = plain.Content();
  for (const auto& c : cases) {
    PageCanvas page(*font, 100, 100, 10, 80, 80);
    page.DrawLine(1, 2, 3, 4, 0xFF);
    c.draw(page);
    EXPECT_EQ(page.Content(), good) << c.name;
  }
}

TEST_F(LabelFontTest, ArcsOfAnyAngleAreAtMostOneTurn) {
  // Angles far from zero, the span as the picture area takes it: the same
  // path as the angles near zero, found without stepping turn by turn.
  const double turn = 2 * std::numbers::pi;
  // The last two columns are the angles near zero that must give the same path. An end before the
  // start goes on forward, so 2 to 1 becomes 2 to 1 + turn, and a span of two whole turns stays
  // one full circle instead of vanishing.
  const struct {
    double start, end, same_start, same_end;
  } cases[] = {
      {0, 1, 0, 1},        {1e6 * turn, 1e6 * turn + 1, 0, 1},    {0, 5 * turn + 1, 0, 1}, {0, 2 * turn, 0, turn},
      {2, 1, 2, 1 + turn}, {0, 1e300, 0, std::fmod(1e300, turn)},
  };
  for (const auto& c : cases) {
    PageCanvas far(*font, 100, 100, 10, 80, 80), near(*font, 100, 100, 10, 80, 80);
    far.DrawArc(40, 40, 20, c.start, c.end, true, false, 0);
    near.DrawArc(40, 40, 20, c.same_start, c.same_end, true, false, 0);
    // The texts can be equal even though a million turns leave an error of about 1e-9 in the
    // angle, as that is far below the three decimals a written number keeps.
    EXPECT_EQ(far.Content(), near.Content()) << c.start << " to " << c.end;
  }
}

// The outline of a glyph, unscaled, as points and contour ends.
std::vector<long> Outline(FT_Face face, unsigned glyph) {
  // The values are x and y of each point, then the contour ends, then the width as the last one. A
  // triangle gives 6 + 1 + 1 = 8 values, and an empty glyph gives its width alone.
  std::vector<long> out;
  // A glyph that fails to load gives the single value -1 instead of an outline.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return {-1};
  const FT_Outline& o = face->glyph->outline;
  for (int i = 0; i < o.n_points; ++i) out.push_back(o.points[i].x), out.push_back(o.points[i].y);
  for (int i = 0; i < o.n_contours; ++i) out.push_back(o.contours[i]);
  out.push_back(face->glyph->metrics.horiAdvance);
  return out;
}

// The subset of `path` keeping the glyphs of `keep`: every glyph number the
// same, the kept glyphs' outlines and every glyph's width as they were, the
// others empty.
void ExpectSubsetKeeps(const std::string& path, const std::vector<unsigned>& keep, const std::vector<unsigned>& also) {
  std::string why;
  const std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(path, why);
  ASSERT_TRUE(font) << why;
  // One flag for each glyph number, so a glyph listed twice in `keep` does no harm.
  std::vector<bool> used(static_cast<std::size_t>(font->GlyphCount()), false);
  for (unsigned g : keep) used[g] = true;
  const std::string subset = font->Subset(used);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face whole, part;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &whole), 0);
  // FreeType reads the font straight from this memory without copying it, so `subset` must live
  // until the face is closed.
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(subset.data()),
                               static_cast<FT_Long>(subset.size()), 0, &part),
            0);
  // Dropped glyphs are emptied, not removed; otherwise the later glyphs would move to other
  // numbers and the indexes below would not match.
  ASSERT_EQ(part->num_glyphs, whole->num_glyphs);
  std::vector<bool> kept = used;
  // Glyph 0, which stands for a missing character, is expected in the subset even when nobody
  // asked for it.
  kept[0] = true;
  // `also` names glyphs that were not asked for but must come along, such as the parts of a
  // composite.
  for (unsigned g : also) kept[g] = true;
  for (unsigned g = 0; g < static_cast<unsigned>(whole->num_glyphs); ++g) {
    const std::vector<long> before = Outline(whole, g), after = Outline(part, g);
    if (kept[g]) {
      ASSERT_EQ(after, before) << "glyph " << g;
    } else {
      // A single value means no points and no contours, just the width, which must still be the
      // one in the whole font.
      ASSERT_EQ(after.size(), 1u) << "glyph " << g << " should be empty";
      ASSERT_EQ(after[0], before.back()) << "the width of glyph " << g;
    }
  }
  // Both faces are closed before the library that owns them.
  FT_Done_Face(part);
  FT_Done_Face(whole);
  FT_Done_FreeType(library);
}

TEST_F(LabelFontTest, TheSubsetKeepsTheUsedGlyphsUnderTheirNumbers) {
  std::vector<unsigned> keep;
  for (char32_t c : CodePoints("天気図　1月5日 18時 石垣島 北北西 くもり 1021 -13 ｳﾗｼﾞｵ"))
    keep.push_back(font->GlyphOf(c));
  // Nothing is expected to come along here, so a subset that kept glyphs beyond the text's and
  // glyph 0 would fail.
  ExpectSubsetKeeps(file, keep, {});
  // The subset is a font this reader takes again, with the same widths.
  std::vector<bool> used(static_cast<std::size_t>(font->GlyphCount()), false);
  for (unsigned g : keep) used[g] = true;
  const std::string subset = font->Subset(used);
  QTemporaryDir dir;
  const std::string path = dir.filePath("subset.ttf").toStdString();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Open reads it.
  std::ofstream(path, std::ios::binary) << subset;
  std::string why;
  const std::unique_ptr<TrueTypeFont> again = TrueTypeFont::Open(path, why);
  ASSERT_TRUE(again) << why;
  for (unsigned g : keep) EXPECT_EQ(again->Advance(static_cast<uint16_t>(g)), font->Advance(static_cast<uint16_t>(g)));
}

TEST(FontSubsetTest, AGlyphMadeOfOthersTakesThemAlong) {
  // IPA Gothic has no composite glyph; DejaVu Sans builds its accented
  // letters from the plain ones.
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(fs::exists(path)) << "fonts-dejavu-core is missing (tools/install-deps)";
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  std::vector<unsigned> composites, parts;
  // Stops after forty composites, which is enough for the test and spares going through the whole
  // font.
  for (unsigned g = 0; g < static_cast<unsigned>(face->num_glyphs) && composites.size() < 40; ++g) {
    // Without recursion FreeType leaves a composite as a list of its parts instead of merging them
    // into one outline, so the parts can be read below.
    ASSERT_EQ(FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
    if (face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE) continue;
    composites.push_back(g);
    for (FT_UInt k = 0; k < face->glyph->num_subglyphs; ++k) {
      FT_Int index, a1, a2;
      FT_UInt flags;
      FT_Matrix m;
      ASSERT_EQ(FT_Get_SubGlyph_Info(face->glyph, k, &index, &flags, &a1, &a2, &m), 0);
      parts.push_back(static_cast<unsigned>(index));
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // Guards against a font with too few composites, on which the test would pass without having
  // checked much.
  ASSERT_EQ(composites.size(), 40u);
  ASSERT_GE(parts.size(), 2 * composites.size());
  // Only the composites are asked for. Their parts go in as `also`, so the test fails if Subset
  // leaves one out.
  ExpectSubsetKeeps(path, composites, parts);
}

TEST(FontSubsetTest, AFileThatIsNoFontIsRefusedWithItsName) {
  QTemporaryDir dir;
  const std::string real = LabelFontFile();
  std::string whole;
  {
    std::ifstream in(real, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The cuts below assume a large file: a short one might survive some of them whole.
  ASSERT_GT(whole.size(), 1000000u);
  auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The stream closes at the end of the statement, so the file is complete when its path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  std::string otto = whole.substr(0, 4096);
  // The first four bytes tell the kind of font, and "OTTO" marks one whose outlines are not in the
  // TrueType form.
  otto.replace(0, 4, "OTTO");
  std::string no_glyf = whole;
  // The first match is expected to be the tag in the table directory. The replacement has the same
  // length, so every offset in the file stays as it was.
  no_glyf.replace(no_glyf.find("glyf"), 4, "gly_");
  // 12 bytes of header and twenty directory records of 16 bytes make 332: the directory can be
  // read, but the tables it points to lie past the end. The case cut at 200 bytes ends inside the
  // twelfth record instead.
  std::string tables_past_end = whole.substr(0, 12 + 16 * 20);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.filePath("none.ttf").toStdString(), "No such file"},
      {dir.path().toStdString(), "not a font file"},
      {write("empty.ttf", ""), "empty file"},
      {write("text.ttf", "これはフォントではありません\n"), "not a TrueType font"},
      {write("otto.ttf", otto), "no TrueType outlines"},
      {write("header.ttf", whole.substr(0, 12)), "cut short"},
      {write("directory.ttf", whole.substr(0, 200)), "cut short"},
      {write("tables.ttf", tables_past_end), "lacks a table"},
      {write("half.ttf", whole.substr(0, whole.size() / 2)), "lacks a table"},
      {write("noglyf.ttf", no_glyf), "lacks a table"},
  };
  // A refusal has to give a null font and a message that names both the file and the reason.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(TrueTypeFont::Open(c.path, why), nullptr) << c.path;
    EXPECT_NE(why.find(c.path), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(FontSubsetTest, ACorruptFontIsReadWithinItsBytes) {
  // Bytes of the tables overwritten at random: whatever the reader takes
  // from such a file, it reads nothing outside it (the sanitizer build
  // checks), and its subset is a font it reads again.
  std::string whole;
  {
    std::ifstream in(LabelFontFile(), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  QTemporaryDir dir;
  // The seed is fixed, so the same bytes are damaged on each run and a failing round can be
  // repeated.
  std::mt19937 random(7);
  int opened = 0;
  for (int round = 0; round < 24; ++round) {
    std::string bytes = whole;
    // The directory, the small tables at the end, the character map and the
    // start of the outlines.
    const std::size_t regions[][2] = {
        {0, 400}, {bytes.size() - 300000, bytes.size()}, {3900, 240000}, {240000, 300000}};
    // The rounds take the four regions in turn, six rounds each: round 5 damages the last 300000
    // bytes.
    const auto& region = regions[round % 4];
    // The distribution includes both its ends, hence the -1 to stay inside the region.
    std::uniform_int_distribution<std::size_t> at(region[0], region[1] - 1);
    for (int k = 0; k < 40; ++k) bytes[at(random)] = static_cast<char>(random());
    const std::string path = dir.filePath(QString("c%1.ttf").arg(round)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    std::string why;
    const std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(path, why);
    // Refusing a damaged font is a valid outcome as long as a reason is given; the remaining
    // checks apply only to fonts that opened.
    if (!font) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    ++opened;
    std::vector<bool> used(static_cast<std::size_t>(font->GlyphCount()), false);
    // The glyph number is used as an index right away, so this relies on GlyphOf staying below
    // GlyphCount even when the character map is damaged.
    for (char32_t c = 0; c < 0x10000; c += 3) used[font->GlyphOf(c)] = true;
    const std::string subset_path = path + ".subset";
    std::ofstream(subset_path, std::ios::binary) << font->Subset(used);
    const std::unique_ptr<TrueTypeFont> again = TrueTypeFont::Open(subset_path, why);
    // `font` did open, so its subset must open too, however damaged the bytes it was made from.
    ASSERT_TRUE(again) << why;
    ASSERT_EQ(again->GlyphCount(), font->GlyphCount());
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const auto glyph = static_cast<uint16_t>(g);
      ASSERT_EQ(again->Advance(glyph), font->Advance(glyph)) << g;
      // A glyph not asked for may still come along as a part of one that
      // (read from the damaged bytes) is made of others, but as it was.
      TrueTypeFont::Box before, after;
      const bool outlined = font->BoxOf(glyph, before), kept = again->BoxOf(glyph, after);
      // Glyph 0 belongs to every subset, so its outline must survive even if no character led to
      // it.
      if (outlined && (used[g] || g == 0)) {
        ASSERT_TRUE(kept) << g;
      }
      // A glyph without an outline in the damaged font must not gain one in the subset.
      if (!outlined) {
        ASSERT_FALSE(kept) << g;
      }
      if (kept) {
        ASSERT_TRUE(before.x_min == after.x_min && before.y_min == after.y_min && before.x_max == after.x_max &&
                    before.y_max == after.y_max)
            << g;
      }
    }
    // Removed in each round, so the copies of the font do not pile up in the temporary directory.
    fs::remove(path), fs::remove(subset_path);
  }
  // If nearly every file were refused, the loop would pass without testing much. With six rounds
  // for each region, more than six opened fonts means that at least two regions were reached.
  EXPECT_GT(opened, 6);
}

}  // namespace
}  // namespace soraz
