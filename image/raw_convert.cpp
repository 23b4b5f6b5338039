/*
 * Turns raw one-bit planes into a 16-grey BMP held in a string, and optionally saves it. The
 * Convert functions form the output name first, read and length-check the input, build the picture
 * in memory and save last, so an early error leaves the disk untouched. BetaSetBmp and
 * WeatherSensorBmp run the same checks and builders on bytes already in memory. Both builders
 * start from BmpHeader and append 400 rows of 200 bytes, last source line first. Results travel as
 * a variant of string or ConversionError, whose writing flag is set only by Save.
 */
#include "image/raw_convert.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "image/image_files.h"
#include "store/file_io.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

// BMP numbers are stored low byte first; shifting gives that order on any machine. 400 is 0x0190
// and becomes 90 01.
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Reading past the end yields 0, so the row builders need no bounds checks of their own. The cast
// keeps bytes above 127 from turning negative.
uint8_t ByteAt(std::string_view bytes, std::size_t offset) {
  return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : 0;
}

int Bit(uint8_t byte, int from_left) { return (byte >> (7 - from_left)) & 1; }

// Both values must be 0 to 15. The left pixel takes the high half, as BMP orders 4-bit pixels: 10
// and 3 give 0xA3.
char PixelPair(int left, int right) { return static_cast<char>(left * 16 + right); }

// The beta set's row of source line `line`: 50 bytes of each plane, 8 pixels
// from each byte.
void AppendBetaRow(const std::array<std::string_view, 4>& planes, int line, std::string& out) {
  const std::size_t base = kBetaLineBytes * static_cast<std::size_t>(line);
  for (std::size_t j = 0; j < kBetaBytesRead; ++j) {
    const uint8_t b = ByteAt(planes[0], base + j), r = ByteAt(planes[1], base + j);
    const uint8_t g = ByteAt(planes[2], base + j), e = ByteAt(planes[3], base + j);
    int v[8];
    // The planes arrive as B, R, G, E but weigh 1, 2, 4, 8. With E and R set and the others clear,
    // the pixel is 8 + 2 = 10. Changing the order here or in BetaPlaneNames alone would scramble
    // the greys.
    for (int i = 0; i < 8; ++i) v[i] = 8 * Bit(e, i) + 4 * Bit(g, i) + 2 * Bit(r, i) + Bit(b, i);
    for (int i = 0; i < 8; i += 2) out.push_back(PixelPair(v[i], v[i + 1]));
  }
}

// The sensor file's row of source line `line`: 100 bytes of each plane, the
// bits 0, 2, 4 and 6 (from the left) of each byte.
void AppendSensorRow(std::string_view file, int line, std::string& out) {
  for (std::size_t j = 0; j < kSensorLineBytes; ++j) {
    uint8_t p[4];
    for (std::size_t q = 0; q < 4; ++q)
      p[q] = ByteAt(file, 1 + kSensorPlaneBytes * q + kSensorLineBytes * static_cast<std::size_t>(line) + j);
    int v[4];
    for (int k = 0; k < 4; ++k) {
      // Taking every second bit halves the width: 100 bytes give 400 pixels, or 200 output bytes.
      // Here the first plane in the file has the highest weight, unlike the beta set.
      const int i = 2 * k;
      v[k] = 8 * Bit(p[0], i) + 4 * Bit(p[1], i) + 2 * Bit(p[2], i) + Bit(p[3], i);
    }
    out.push_back(PixelPair(v[0], v[1]));
    out.push_back(PixelPair(v[2], v[3]));
  }
}

ConversionError NameTooShort(const std::string& chosen) {
  return {chosen, "ファイル名が短すぎて、変換したファイルの名前を作れません。", false};
}

// An input too short for the area the conversion reads.
std::optional<ConversionError> TooShort(const std::string& path, std::size_t size, std::size_t needed) {
  if (size >= needed) return std::nullopt;
  return ConversionError{path,
                         "ファイルが短すぎます（" + std::to_string(needed) + "バイト必要なところ、" +
                             std::to_string(size) + "バイトしかありません）。",
                         false};
}

// The whole input file, checked to hold the area the conversion reads.
std::variant<std::string, ConversionError> ReadInput(const std::string& path, std::size_t needed) {
  auto read = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&read)) return ConversionError{path, e->message, false};
  std::string& bytes = std::get<std::string>(read);
  if (auto e = TooShort(path, bytes.size(), needed)) return *e;
  // bytes is a reference into the local variant, so without the move the whole file would be
  // copied.
  return std::move(bytes);
}

std::variant<std::string, ConversionError> Save(const std::string& name, const std::string& bmp) {
  // An existing file that differs only in letter case is replaced under its own name, so no second
  // BMP appears beside it. The returned path is that name too.
  const std::string target = ExistingNameIgnoringCase(name);
  if (auto e = SaveAtomically(target, bmp)) return ConversionError{target, e->message, true};
  return target;
}

}  // namespace

std::string ConversionCaption(int source_line) { return "あと" + ShortNumber(source_line) + " ラインです"; }

std::string BmpHeader() {
  std::string out;
  out.reserve(kBmpHeaderBytes);
  out += "BM";
  Put32(out, kBmpFileBytes);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, kBmpHeaderBytes);
  Put32(out, 40);  // information header size
  Put32(out, kBmpSide);
  Put32(out, kBmpSide);                       // positive: rows bottom-up
  Put16(out, 1);                              // planes
  Put16(out, 4);                              // bits per pixel
  // Zero means uncompressed, a size that readers work out themselves, and a full palette of 16
  // entries.
  for (int i = 0; i < 6; ++i) Put32(out, 0);  // compression, image size, resolutions, colour counts
  for (int k = 0; k < 16; ++k) {
    // Grey 15 would be 240 by the rule, so it is raised to 255 for a true white; entry 10 stays
    // 160.
    const char grey = static_cast<char>(k == 15 ? 255 : 16 * k);
    // The list form appends all four bytes; a C string would stop at its first zero byte, and
    // black would add nothing.
    out += {grey, grey, grey, '\0'};
  }
  return out;
}

std::string BetaPlanesToBmp(const std::array<std::string_view, 4>& planes, const RowProgress& progress) {
  std::string out = BmpHeader();
  out.reserve(kBmpFileBytes);
  // The positive height in the header means the bottom row is stored first, hence the count
  // downwards. 200 bytes is already a multiple of 4, so rows need no padding.
  for (int line = kBmpSide - 1; line >= 0; --line) {
    AppendBetaRow(planes, line, out);
    if (progress) progress(line);
  }
  return out;
}

std::string WeatherSensorToBmp(std::string_view file, const RowProgress& progress) {
  std::string out = BmpHeader();
  out.reserve(kBmpFileBytes);
  // Starting at 798 and stepping by 2 visits 400 even lines, matching the header's height.
  for (int line = kSensorLastLine; line >= 0; line -= 2) {
    AppendSensorRow(file, line, out);
    if (progress) progress(line);
  }
  return out;
}

std::optional<std::array<std::string, 4>> BetaPlaneNames(const std::string& chosen) {
  static constexpr std::array<std::string_view, 4> kEnds = {"B1", "R1", "G1", "E1"};
  std::array<std::string, 4> names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::optional<std::string> name = ReplaceNameEnd(chosen, 2, kEnds[i]);
    if (!name) return std::nullopt;
    names[i] = *name;
  }
  return names;
}

std::optional<std::string> BetaOutputName(const std::string& chosen) { return ReplaceNameEnd(chosen, 2, "BMP"); }

std::optional<std::string> SensorOutputName(const std::string& chosen) { return ReplaceNameEnd(chosen, 3, "BMP"); }

std::variant<std::string, ConversionError> BetaSetBmp(const std::array<std::string, 4>& names,
                                                      const std::array<std::string_view, 4>& planes) {
  // The least length is 80 * 399 + 50 = 31970 bytes, since the last line needs only its first 50.
  // The first short plane is the one reported.
  for (std::size_t i = 0; i < planes.size(); ++i)
    if (auto e = TooShort(names[i], planes[i].size(), kBetaPlaneMinBytes)) return *e;
  return BetaPlanesToBmp(planes);
}

std::variant<std::string, ConversionError> WeatherSensorBmp(const std::string& name, std::string_view file) {
  if (auto e = TooShort(name, file.size(), kSensorMinBytes)) return *e;
  return WeatherSensorToBmp(file);
}

std::variant<std::string, ConversionError> ConvertBetaPlanes(const std::string& chosen, const RowProgress& progress) {
  const std::optional<std::array<std::string, 4>> names = BetaPlaneNames(chosen);
  const std::optional<std::string> output = BetaOutputName(chosen);
  if (!names || !output) return NameTooShort(chosen);
  std::array<std::string, 4> planes;
  for (std::size_t i = 0; i < planes.size(); ++i) {
    auto read = ReadInput(ExistingNameIgnoringCase((*names)[i]), kBetaPlaneMinBytes);
    if (auto* e = std::get_if<ConversionError>(&read)) return *e;
    planes[i] = std::move(std::get<std::string>(read));
  }
  // Progress runs while the picture is built in memory, so its last call, with 0, comes before the
  // file is saved.
  return Save(*output, BetaPlanesToBmp({planes[0], planes[1], planes[2], planes[3]}, progress));
}

std::variant<std::string, ConversionError> ConvertWeatherSensor(const std::string& chosen,
                                                                const RowProgress& progress) {
  const std::optional<std::string> output = SensorOutputName(chosen);
  if (!output) return NameTooShort(chosen);
  auto read = ReadInput(chosen, kSensorMinBytes);
  if (auto* e = std::get_if<ConversionError>(&read)) return *e;
  // "forg.BMP" chosen as a sensor file would name itself as its output.
  std::error_code error;
  // The error code form does not throw when the output does not exist yet; the result is then
  // false and the conversion goes on.
  if (std::filesystem::equivalent(ExistingNameIgnoringCase(*output), chosen, error))
    return ConversionError{chosen, "変換したファイルが元のファイルと同じ名前になるので、変換できません。", false};
  return Save(*output, WeatherSensorToBmp(std::get<std::string>(read), progress));
}

}  // namespace soraz
