/*
 * Converts between one line of comma-separated colours and an array whose entries 1 to 10 hold
 * them. Parsing starts from the default colours, cuts the text at each comma and passes every
 * piece to a strict reader. The first bad piece or a wrong count ends it with a message and no
 * array. The writer walks the same entries in the same order.
 */
#include "store/colour_list.h"

namespace soraz {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Colour> ParseOne(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = HexDigit(s[i + 1])) < 0) return std::nullopt;
  // Two hex digits make one component: "#ff8000" gives digits 15, 15, 8, 0, 0, 0 and so Rgb(255,
  // 128, 0).
  return Rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
}

}  // namespace

std::optional<std::array<Colour, 11>> ParseColourList(std::string_view text, std::string& message) {
  // Entry 0 keeps its default, as the loop stores from entry 1.
  std::array<Colour, 11> colours = kDefaultColours;
  int count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view one = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    ++count;
    // Leaves before an eleventh piece could be stored past the end of the array.
    if (count > kColourCount) break;
    const std::optional<Colour> c = ParseOne(one);
    if (!c) {
      message = "colour " + std::to_string(count) + " is \"" + std::string(one) + "\", not #RRGGBB";
      return std::nullopt;
    }
    colours[count] = *c;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != kColourCount) {
    message =
        "the colours are ten #RRGGBB separated by commas (background, text, map, isobars, weather symbols, "
        "wind symbols, warm, cold, stationary and occluded fronts), not " +
        std::string(count > kColourCount ? "more" : std::to_string(count));
    return std::nullopt;
  }
  return colours;
}

std::string ColourListText(const std::array<Colour, 11>& colours) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 1; i <= kColourCount; ++i) {
    if (i > 1) text += ',';
    text += '#';
    for (int part : {RedOf(colours[i]), GreenOf(colours[i]), BlueOf(colours[i])}) {
      text += kHex[part >> 4];
      text += kHex[part & 15];
    }
  }
  return text;
}

}  // namespace soraz
