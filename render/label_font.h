// The font of the labels as a file: where it is, and what the renderer's
// own PDF page needs of it (its character map, its widths and glyph boxes,
// and a copy with only the glyphs a page shows). No toolkit, no cairo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace soraz {

// The font file of the labels: $SORAZ_LABEL_FONT when set (the one way to
// point the renderer at another file), else Debian's IPA Gothic, else the
// file fontconfig offers for it; empty when there is none.
std::string LabelFontFile();

// Text as the labels take it: valid UTF-8, each byte that is not part of a
// character replaced by U+FFFD, as the window shows it, and ended at a NUL.
std::string ValidUtf8(const std::string& text);

// The characters of valid UTF-8 (as ValidUtf8 makes it).
std::vector<char32_t> CodePoints(const std::string& valid_utf8);

// A TrueType font file (outlines in a glyf table), mapped read-only. Every
// offset in it is checked before it is read: a file cut short or of another
// kind is refused when opened, a glyph whose data lies outside its table
// counts as empty.
class TrueTypeFont {
 public:
  // nullptr with the reason in `why` when the file cannot be read or is no
  // TrueType font.
  static std::unique_ptr<TrueTypeFont> Open(const std::string& path, std::string& why);
  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  int UnitsPerEm() const { return units_per_em_; }
  // From the top of the line to the baseline and from the baseline down, in
  // font units: the horizontal header's, as FreeType (and cairo) take them.
  int Ascender() const { return ascender_; }
  int Descender() const { return -descender_; }
  int GlyphCount() const { return glyph_count_; }
  // The box of all glyphs, x min, y min, x max, y max in font units.
  const int16_t* FontBox() const { return font_box_; }
  // The PostScript name, letters, digits and '-' only; "Font" without one.
  std::string PostScriptName() const;

  // The glyph of a character; 0 (the missing glyph) where the font has none.
  uint16_t GlyphOf(char32_t c) const;
  // Advance width in font units.
  int Advance(uint16_t glyph) const;
  struct Box {
    int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  };
  // The box of the glyph's outline, y up; false for a glyph without one.
  bool BoxOf(uint16_t glyph, Box& box) const;

  // A font file with the glyphs marked in `used` (and those they are made
  // of) and the missing glyph as they are, every other glyph empty, under
  // the same glyph numbers: the tables a PDF reader draws glyphs by, the
  // glyph index rebuilt. `used` has GlyphCount() entries.
  std::string Subset(const std::vector<bool>& used) const;

 private:
  TrueTypeFont() = default;
  struct Table {
    std::size_t offset = 0, length = 0;
  };
  Table Find(const char* tag) const;
  // The glyph's bytes in the glyf table; empty when it has no outline.
  bool GlyphData(uint16_t glyph, std::size_t& offset, std::size_t& length) const;
  uint16_t U16(std::size_t at) const;
  uint32_t U32(std::size_t at) const;
  bool Has(std::size_t at, std::size_t length) const { return at <= size_ && length <= size_ - at; }

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t directory_ = 0;
  int table_count_ = 0;
  Table head_, hhea_, maxp_, hmtx_, loca_, glyf_, name_;
  // The character map's subtable: format 12 (all planes) or 4 (the BMP).
  std::size_t cmap_ = 0;
  int cmap_format_ = 0;
  int units_per_em_ = 0, ascender_ = 0, descender_ = 0;
  int glyph_count_ = 0, metric_count_ = 0;
  bool long_loca_ = false;
  int16_t font_box_[4] = {0, 0, 0, 0};
};

}  // namespace soraz
