/*
 * Finds the label font's file, makes text fit to draw, and reads a TrueType font straight from its
 * mapped file, down to writing a smaller font with only the glyphs in use. Text goes through
 * ValidUtf8 first, since CodePoints expects well-formed input; GlyphOf then turns a code point
 * into the glyph number that the widths, boxes and Subset work with. Open checks the table
 * directory and the fixed parts of the tables once and keeps their places, and the other font
 * methods rely on those checks. Offsets found later go through U16 and U32, which give 0 where Has
 * refuses the range.
 */
#include "render/label_font.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace soraz {

namespace {

// Where Debian's fonts-ipafont-gothic puts the font: read from there the
// font needs no fontconfig, whose set-up (its configuration and caches) alone
// costs more than the whole SVG of a map.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

// The file fontconfig offers for IPA Gothic, elsewhere.
std::string FontconfigFile() {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
  if (pattern == nullptr) return file;
  // Both substitutions must come before the match: fontconfig expects a pattern completed by its
  // configuration and defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // The match is the nearest font installed, so without IPA Gothic this may be the file of another
  // family.
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied into `file` before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
// starts none.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out: they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  // From 0xF5 on, a lead byte would stand for code points past U+10FFFF.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Needs `n` readable bytes and a lead byte that SequenceLength gave `n` for; the lead itself is
// not checked again.
bool ValidSequence(const unsigned char* s, int n) {
  for (int k = 1; k < n; ++k)
    if ((s[k] & 0xC0) != 0x80) return false;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (n == 3 && s[0] == 0xE0 && s[1] < 0xA0) return false;
  // 0xED 0xA0 would begin U+D800, the first surrogate; 0xED 0x9F still belongs to the code points
  // below it.
  if (n == 3 && s[0] == 0xED && s[1] >= 0xA0) return false;
  if (n == 4 && s[0] == 0xF0 && s[1] < 0x90) return false;
  if (n == 4 && s[0] == 0xF4 && s[1] >= 0x90) return false;
  return true;
}

// Overwrites two bytes that must already be there, high byte first as TrueType files have it. Bits
// of `v` above the low sixteen are dropped, which Put32 relies on for its second half.
void Put16(std::string& out, std::size_t at, uint32_t v) {
  out[at] = static_cast<char>(v >> 8);
  out[at + 1] = static_cast<char>(v);
}
void Put32(std::string& out, std::size_t at, uint32_t v) {
  Put16(out, at, v >> 16);
  Put16(out, at + 2, v);
}
void Append16(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}
void Append32(std::string& out, uint32_t v) {
  Append16(out, v >> 16);
  Append16(out, v);
}

// The sum of a table as 32-bit big-endian words, the last one padded with
// zeros.
uint32_t CheckSum(const std::string& bytes, std::size_t from, std::size_t length) {
  // The sum wraps at 32 bits, as the font format's checksums do.
  uint32_t sum = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + from;
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4)
    sum += uint32_t{p[i]} << 24 | uint32_t{p[i + 1]} << 16 | uint32_t{p[i + 2]} << 8 | p[i + 3];
  uint32_t last = 0;
  // Left-over bytes fill the last word from its top: with a length of 5, the fifth byte is shifted
  // by 24 and the other three count as zero.
  for (int k = 0; i < length; ++i, ++k) last |= uint32_t{p[i]} << (24 - 8 * k);
  return sum + last;
}

// Composite glyph flags.
constexpr uint16_t kArgsAreWords = 0x0001, kHasScale = 0x0008, kMoreComponents = 0x0020, kXyScale = 0x0040,
                   kTwoByTwo = 0x0080;

}  // namespace

// The environment's choice comes first and is returned without a look at the file, so a wrong path
// shows up only when the font is opened. The result is empty when fontconfig has no answer either.
std::string LabelFontFile() {
  if (const char* chosen = std::getenv("SORAZ_LABEL_FONT"); chosen != nullptr && *chosen != '\0') return chosen;
  for (const char* file : kFontFiles)
    if (::access(file, R_OK) == 0) return file;
  return FontconfigFile();
}

std::string ValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const int n = SequenceLength(s[i]);
    // The length is tested before ValidSequence, which would otherwise read past the end of a
    // sequence cut short.
    if (n > 0 && i + n <= size && ValidSequence(s + i, n)) {
      // The window ends the text at a NUL, and cairo takes none.
      if (s[i] == 0) break;
      out.append(text, i, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n);
    } else {
      // One replacement character (U+FFFD) for one bad byte, then on by that byte alone, so a good
      // character right after it is kept. A text that ends in 0xE3 0x81 ends in two replacement
      // characters.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::vector<char32_t> CodePoints(const std::string& valid_utf8) {
  std::vector<char32_t> out;
  out.reserve(valid_utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(valid_utf8.data());
  const std::size_t size = valid_utf8.size();
  for (std::size_t i = 0; i < size;) {
    int n = SequenceLength(s[i]);
    // On malformed input the byte stands for itself, so the loop still moves on and reads nothing
    // past the end.
    if (n == 0 || i + n > size) n = 1;
    // The mask keeps the lead byte's payload: for n = 3 it is 0x0F, so 0xE3 0x81 0x82 gives 3,
    // then 0xC1, then 0x3042.
    char32_t c = n == 1 ? s[i] : s[i] & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = c << 6 | (s[i + k] & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

TrueTypeFont::~TrueTypeFont() {
  // Unmaps also for a font that Open refused after mapping it, as its unique_ptr goes out of scope
  // there.
  if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
}

uint16_t TrueTypeFont::U16(std::size_t at) const {
  if (!Has(at, 2)) return 0;
  return static_cast<uint16_t>(data_[at] << 8 | data_[at + 1]);
}

uint32_t TrueTypeFont::U32(std::size_t at) const {
  if (!Has(at, 4)) return 0;
  return uint32_t{data_[at]} << 24 | uint32_t{data_[at + 1]} << 16 | uint32_t{data_[at + 2]} << 8 | data_[at + 3];
}

TrueTypeFont::Table TrueTypeFont::Find(const char* tag) const {
  for (int i = 0; i < table_count_; ++i) {
    // Twelve bytes of header, then sixteen per table: tag, checksum, offset, length. The tag is
    // compared without a bounds check because Open has tested the whole directory before its first
    // Find.
    const std::size_t entry = directory_ + 12 + 16 * static_cast<std::size_t>(i);
    if (std::memcmp(data_ + entry, tag, 4) != 0) continue;
    Table t{U32(entry + 8), U32(entry + 12)};
    // A table that reaches past the file counts as absent, so callers need only look at the
    // length.
    if (!Has(t.offset, t.length)) return {};
    return t;
  }
  return {};
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::Open(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = path + ": not a font file";
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont);
  font->size_ = static_cast<std::size_t>(st.st_size);
  // The mapping outlives the descriptor, which can be closed at once. An empty file is kept from
  // mmap, which refuses a length of zero, and gets a message of its own.
  void* mapped = font->size_ == 0 ? MAP_FAILED : ::mmap(nullptr, font->size_, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) {
    why = path + (font->size_ == 0 ? ": empty file" : std::string(": ") + std::strerror(errno));
    return nullptr;
  }
  // From here the font owns the mapping, and each refusal below releases it through the
  // destructor.
  font->data_ = static_cast<const unsigned char*>(mapped);
  TrueTypeFont& f = *font;
  auto refuse = [&](const char* reason) {
    why = path + ": " + reason;
    return nullptr;
  };
  // A collection: its first font.
  if (f.Has(0, 16) && std::memcmp(f.data_, "ttcf", 4) == 0) f.directory_ = f.U32(12);
  // Read before the bounds check below: outside the file U32 gives 0, which is refused as a
  // version anyway.
  const uint32_t version = f.U32(f.directory_);
  if (!f.Has(f.directory_, 12) || (version != 0x00010000 && version != 0x74727565))
    return refuse(version == 0x4F54544F ? "the font has no TrueType outlines" : "not a TrueType font");
  f.table_count_ = f.U16(f.directory_ + 4);
  if (!f.Has(f.directory_ + 12, 16 * static_cast<std::size_t>(f.table_count_))) return refuse("the font is cut short");
  f.head_ = f.Find("head"), f.hhea_ = f.Find("hhea"), f.maxp_ = f.Find("maxp");
  f.hmtx_ = f.Find("hmtx"), f.loca_ = f.Find("loca"), f.glyf_ = f.Find("glyf"), f.name_ = f.Find("name");
  const Table cmap = f.Find("cmap");
  // The least lengths cover the fixed fields read below: `head` up to byte 52, `hhea` up to 36,
  // `maxp` up to 6. `name` is not asked for, as PostScriptName has a fallback.
  if (f.head_.length < 54 || f.hhea_.length < 36 || f.maxp_.length < 6 || f.hmtx_.length < 4 || f.loca_.length < 4 ||
      f.glyf_.length == 0 || cmap.length < 4)
    return refuse("the font lacks a table it needs, or a table is cut short");
  f.units_per_em_ = f.U16(f.head_.offset + 18);
  if (f.units_per_em_ < 16 || f.units_per_em_ > 16384) return refuse("the font's units per em are out of range");
  for (int k = 0; k < 4; ++k) f.font_box_[k] = static_cast<int16_t>(f.U16(f.head_.offset + 36 + 2 * k));
  f.long_loca_ = f.U16(f.head_.offset + 50) == 1;
  f.ascender_ = static_cast<int16_t>(f.U16(f.hhea_.offset + 4));
  f.descender_ = static_cast<int16_t>(f.U16(f.hhea_.offset + 6));
  f.glyph_count_ = f.U16(f.maxp_.offset + 4);
  f.metric_count_ = f.U16(f.hhea_.offset + 34);
  if (f.glyph_count_ == 0) return refuse("the font has no glyphs");
  // A full metric is four bytes, width and left side bearing. At least one must exist, since
  // Advance falls back on the last.
  if (f.metric_count_ == 0 || f.metric_count_ > f.glyph_count_ ||
      f.hmtx_.length < 4 * static_cast<std::size_t>(f.metric_count_))
    return refuse("the font's widths are cut short");
  // One entry more than there are glyphs, because a glyph ends where the next begins: 100 glyphs
  // need 404 bytes in the long form, 202 in the short.
  if (f.loca_.length < (static_cast<std::size_t>(f.glyph_count_) + 1) * (f.long_loca_ ? 4 : 2))
    return refuse("the font's glyph index is cut short");
  // The character map: Unicode of all planes where there is one, else the
  // BMP's.
  const uint16_t subtables = f.U16(cmap.offset + 2);
  if (!f.Has(cmap.offset + 4, 8 * static_cast<std::size_t>(subtables))) return refuse("the character map is cut short");
  for (uint16_t i = 0; i < subtables; ++i) {
    const std::size_t entry = cmap.offset + 4 + 8 * static_cast<std::size_t>(i);
    const uint16_t platform = f.U16(entry), encoding = f.U16(entry + 2);
    const std::size_t at = cmap.offset + f.U32(entry + 4);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    // `at` below the table's start means the sum wrapped around.
    if (!unicode || at < cmap.offset || !f.Has(at, 8)) continue;
    const uint16_t format = f.U16(at);
    if (format == 12 && f.Has(at, 16) && f.Has(at + 16, 12 * static_cast<std::size_t>(f.U32(at + 12)))) {
      // Format 12 wins wherever it stands in the list: it replaces a format 4 map found earlier,
      // and a later format 4 is passed over.
      f.cmap_ = at, f.cmap_format_ = 12;
    } else if (format == 4 && f.cmap_format_ != 12 && f.Has(at, 14)) {
      const std::size_t segments = f.U16(at + 6) / 2;
      // Four arrays of two bytes per segment and two bytes of padding follow the 14-byte header;
      // GlyphOf searches them on the strength of this check.
      if (f.Has(at + 14, 8 * segments + 2)) f.cmap_ = at, f.cmap_format_ = 4;
    }
  }
  if (f.cmap_format_ == 0) return refuse("the font has no Unicode character map");
  return font;
}

std::string TrueTypeFont::PostScriptName() const {
  std::string name;
  if (name_.length >= 6) {
    const std::size_t count = U16(name_.offset + 2), strings = name_.offset + U16(name_.offset + 4);
    for (std::size_t i = 0; i < count && name.empty(); ++i) {
      const std::size_t record = name_.offset + 6 + 12 * i;
      // Name number 6 is the PostScript name. The first such record that yields a usable character
      // ends the search.
      if (!Has(record, 12) || record + 12 > name_.offset + name_.length || U16(record + 6) != 6) continue;
      const uint16_t platform = U16(record);
      const std::size_t length = U16(record + 8), at = strings + U16(record + 10);
      if (!Has(at, length)) continue;
      // Windows names are UTF-16, Macintosh ones single bytes.
      const std::size_t step = platform == 1 ? 1 : 2;
      // `k` stands on the low byte of a UTF-16 unit, whose high byte must be zero: 00 49 00 50
      // gives "IP". Characters other than ASCII letters, digits and the hyphen are dropped.
      for (std::size_t k = step - 1; k < length; k += step) {
        const unsigned char c = data_[at + k];
        if ((step == 1 || data_[at + k - 1] == 0) &&
            ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
          name += static_cast<char>(c);
      }
    }
  }
  return name.empty() ? "Font" : name;
}

// Glyph 0 is the font's missing glyph and the answer for characters it lacks. Both searches halve
// the range and so need the map sorted by code, as the format demands.
uint16_t TrueTypeFont::GlyphOf(char32_t c) const {
  if (cmap_format_ == 12) {
    std::size_t lo = 0, hi = U32(cmap_ + 12);
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2, group = cmap_ + 16 + 12 * mid;
      const uint32_t first = U32(group), last = U32(group + 4);
      if (c < first) {
        hi = mid;
      } else if (c > last) {
        lo = mid + 1;
      } else {
        // Codes in a group map to consecutive glyphs: if a group begins at 0x3041 with glyph 100,
        // 0x3042 is glyph 101.
        const uint32_t glyph = U32(group + 8) + (c - first);
        return glyph < static_cast<uint32_t>(glyph_count_) ? static_cast<uint16_t>(glyph) : 0;
      }
    }
    return 0;
  }
  if (c > 0xFFFF) return 0;
  const std::size_t segments = U16(cmap_ + 6) / 2;
  const std::size_t ends = cmap_ + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments;
  std::size_t lo = 0, hi = segments;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    // Finds the first segment that ends at or after `c`; whether it also begins early enough is
    // tested after the loop.
    if (U16(ends + 2 * mid) < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == segments || U16(starts + 2 * lo) > c) return 0;
  const uint16_t delta = U16(deltas + 2 * lo), range = U16(ranges + 2 * lo);
  uint32_t glyph;
  if (range == 0) {
    // The sum wraps at 16 bits, which lets a delta count downwards: 0x41 with delta 0xFFE3 gives
    // 0x10024, so glyph 0x24.
    glyph = (c + delta) & 0xFFFF;
  } else {
    // The range offset counts in bytes from the place where it is itself stored, hence `ranges + 2
    // * lo` in the sum.
    const std::size_t at = ranges + 2 * lo + range + 2 * (c - U16(starts + 2 * lo));
    glyph = U16(at);
    // A zero in the glyph array means missing and must stay 0, so the delta is not added to it.
    if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
  }
  return glyph < static_cast<uint32_t>(glyph_count_) ? static_cast<uint16_t>(glyph) : 0;
}

int TrueTypeFont::Advance(uint16_t glyph) const {
  // Glyphs past the last width take it (a fixed-pitch tail).
  const int k = std::min<int>(glyph, metric_count_ - 1);
  // In font units, to be scaled by the units per em.
  return U16(hmtx_.offset + 4 * static_cast<std::size_t>(k));
}

bool TrueTypeFont::GlyphData(uint16_t glyph, std::size_t& offset, std::size_t& length) const {
  if (glyph >= glyph_count_) return false;
  std::size_t from, to;
  if (long_loca_) {
    from = U32(loca_.offset + 4 * std::size_t{glyph}), to = U32(loca_.offset + 4 * std::size_t{glyph} + 4);
  } else {
    // The short index stores half of each offset: an entry of 50 means byte 100.
    from = 2 * std::size_t{U16(loca_.offset + 2 * std::size_t{glyph})};
    to = 2 * std::size_t{U16(loca_.offset + 2 * std::size_t{glyph} + 2)};
  }
  // Equal offsets mark a glyph without an outline, such as a space, so false is not always an
  // error. Ten bytes are the glyph's header, the contour count and the box that BoxOf reads.
  if (to <= from || to > glyf_.length || to - from < 10) return false;
  offset = glyf_.offset + from, length = to - from;
  return true;
}

bool TrueTypeFont::BoxOf(uint16_t glyph, Box& box) const {
  std::size_t at, length;
  if (!GlyphData(glyph, at, length)) return false;
  box.x_min = static_cast<int16_t>(U16(at + 2)), box.y_min = static_cast<int16_t>(U16(at + 4));
  box.x_max = static_cast<int16_t>(U16(at + 6)), box.y_max = static_cast<int16_t>(U16(at + 8));
  return true;
}

// Glyphs keep their numbers: unused ones are emptied, not removed, so text already written by
// glyph number stays right and `hhea` and `maxp` can be copied unchanged.
std::string TrueTypeFont::Subset(const std::vector<bool>& used) const {
  const std::size_t count = static_cast<std::size_t>(glyph_count_);
  std::vector<bool> keep(count, false);
  std::vector<uint16_t> pending;
  // The missing glyph always goes in, whether marked or not.
  keep[0] = true;
  pending.push_back(0);
  for (std::size_t g = 0; g < count && g < used.size(); ++g)
    if (used[g] && !keep[g]) keep[g] = true, pending.push_back(static_cast<uint16_t>(g));
  // A composite glyph is drawn from others: they go in too, and theirs.
  while (!pending.empty()) {
    const uint16_t g = pending.back();
    pending.pop_back();
    std::size_t at, length;
    // A negative contour count marks a composite glyph; simple ones refer to no others.
    if (!GlyphData(g, at, length) || static_cast<int16_t>(U16(at)) >= 0) continue;
    const std::size_t end = at + length;
    std::size_t p = at + 10;
    for (uint16_t flags = kMoreComponents; (flags & kMoreComponents) && p + 4 <= end;) {
      flags = U16(p);
      const uint16_t part = U16(p + 2);
      // A part is marked as it is queued, so glyphs that refer to each other in a circle cannot
      // keep the loop going.
      if (part < count && !keep[part]) keep[part] = true, pending.push_back(part);
      // Steps over one component: four bytes of flags and glyph number, its two arguments as words
      // or bytes, then the scale. Word arguments with an x and y scale make 4 + 4 + 4 = 12 bytes.
      p += 4 + ((flags & kArgsAreWords) ? 4 : 2);
      p += (flags & kTwoByTwo) ? 8 : (flags & kXyScale) ? 4 : (flags & kHasScale) ? 2 : 0;
    }
  }

  std::string glyf, loca;
  loca.reserve(4 * (count + 1));
  for (std::size_t g = 0; g < count; ++g) {
    // Written before the glyph's data, so an emptied glyph gets the same offset as the next one,
    // which readers take as no outline.
    Append32(loca, static_cast<uint32_t>(glyf.size()));
    std::size_t at, length;
    if (keep[g] && GlyphData(static_cast<uint16_t>(g), at, length)) {
      glyf.append(reinterpret_cast<const char*>(data_ + at), length);
      // Pads to whole words: 13 bytes become 16.
      glyf.resize((glyf.size() + 3) / 4 * 4, '\0');
    }
  }
  Append32(loca, static_cast<uint32_t>(glyf.size()));

  auto copy = [&](const Table& t) { return std::string(reinterpret_cast<const char*>(data_ + t.offset), t.length); };
  std::string head = copy(head_).substr(0, 54);
  Put32(head, 8, 0);   // the file's checksum, set below
  // Must agree with `loca`, written above with 32-bit offsets whatever the source font used.
  Put16(head, 50, 1);  // long glyph index
  // Names by number only: nothing looks a glyph up by its name here.
  std::string post(32, '\0');
  Put32(post, 0, 0x00030000);
  // No character map is read for glyphs shown by number; the table is kept
  // for readers that want one, mapping nothing.
  std::string cmap;
  Append16(cmap, 0), Append16(cmap, 1), Append16(cmap, 3), Append16(cmap, 1), Append32(cmap, 12);
  // Twelve 16-bit values, the 24 bytes the second one states. The single segment covers just
  // 0xFFFF, and its delta of 1 wraps that to glyph 0.
  for (uint32_t v : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xFFFFu, 0u, 0xFFFFu, 1u, 0u}) Append16(cmap, v);

  struct Out {
    const char* tag;
    std::string bytes;
  };
  std::vector<Out> tables;
  // In the order of their tags, as the directory must list them.
  auto optional = [&](const char* tag) {
    const Table t = Find(tag);
    if (t.length > 0) tables.push_back({tag, copy(t)});
  };
  optional("OS/2");
  tables.push_back({"cmap", std::move(cmap)});
  optional("cvt ");
  optional("fpgm");
  tables.push_back({"glyf", std::move(glyf)});
  tables.push_back({"head", std::move(head)});
  tables.push_back({"hhea", copy(hhea_)});
  // The left side bearings of the emptied glyphs go too (zero): the
  // widths alone repeat, and the table then packs to a twentieth (its
  // compression took a third of the font's).
  std::string hmtx = copy(hmtx_);
  for (std::size_t g = 0; g < count; ++g) {
    if (keep[g]) continue;
    const std::size_t m = static_cast<std::size_t>(metric_count_);
    // Past the full metrics only bearings follow, two bytes each: with 3 metrics, glyph 5 has its
    // bearing at 12 + 4 = 16.
    const std::size_t at = g < m ? 4 * g + 2 : 4 * m + 2 * (g - m);
    if (at + 2 <= hmtx.size()) Put16(hmtx, at, 0);
  }
  tables.push_back({"hmtx", std::move(hmtx)});
  tables.push_back({"loca", std::move(loca)});
  tables.push_back({"maxp", copy(maxp_)});
  optional("name");
  tables.push_back({"post", std::move(post)});
  optional("prep");

  const std::size_t n = tables.size();
  std::string out;
  int power = 1, log2 = 0;
  while (power * 2 <= static_cast<int>(n)) power *= 2, ++log2;
  Append32(out, 0x00010000);
  Append16(out, static_cast<uint32_t>(n));
  // The header's three search fields come from the largest power of two within the table count: 13
  // tables give 8, so 128, 3 and 208 - 128 = 80.
  Append16(out, static_cast<uint32_t>(power * 16));
  Append16(out, static_cast<uint32_t>(log2));
  Append16(out, static_cast<uint32_t>(n * 16 - power * 16));
  // Room for the directory is made first, so that `out.size()` is each table's final offset in the
  // loop.
  out.resize(12 + 16 * n, '\0');
  std::size_t head_at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = out.size();
    out += tables[i].bytes;
    const std::size_t entry = 12 + 16 * i;
    std::memcpy(&out[entry], tables[i].tag, 4);
    // The checksum and length are those of the table without its padding; for `head` the sum is
    // taken while its own checksum field is still zero.
    Put32(out, entry + 4, CheckSum(out, at, tables[i].bytes.size()));
    Put32(out, entry + 8, static_cast<uint32_t>(at));
    Put32(out, entry + 12, static_cast<uint32_t>(tables[i].bytes.size()));
    if (std::strcmp(tables[i].tag, "head") == 0) head_at = at;
    out.resize((out.size() + 3) / 4 * 4, '\0');
  }
  // Must come last, since it covers the finished directory and all tables. The field is zero until
  // now and lies on a word boundary, so storing the difference brings the whole file's sum to the
  // constant.
  Put32(out, head_at + 8, 0xB1B0AFBAu - CheckSum(out, 0, out.size()));
  return out;
}

}  // namespace soraz
