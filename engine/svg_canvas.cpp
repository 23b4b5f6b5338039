#include "engine/svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "engine/portable_math.h"

namespace soraz {

namespace {

// The decimal digits of an unsigned integer, written backwards from `end`;
// returns the first digit.
char* DigitsBefore(char* end, uint64_t n) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

// The digits of mantissa * 2^shift, a double past 2^63 (so an integer, and
// up to 309 digits), written backwards from `end` by long division.
char* LargeDigitsBefore(char* end, uint64_t mantissa, int shift) {
  uint32_t limbs[36] = {};  // little end first; 1024 bits
  int count = shift / 32 + 3;
  const int bit = shift % 32;
  const uint64_t low = mantissa << bit, high = bit == 0 ? 0 : mantissa >> (64 - bit);
  limbs[shift / 32] = static_cast<uint32_t>(low);
  limbs[shift / 32 + 1] = static_cast<uint32_t>(low >> 32);
  limbs[shift / 32 + 2] = static_cast<uint32_t>(high);
  while (count > 0 && limbs[count - 1] == 0) --count;
  while (count > 0) {
    uint64_t rest = 0;
    for (int k = count - 1; k >= 0; --k) {
      const uint64_t cur = rest << 32 | limbs[k];
      limbs[k] = static_cast<uint32_t>(cur / 1000000000);
      rest = cur % 1000000000;
    }
    while (count > 0 && limbs[count - 1] == 0) --count;
    // Nine digits a round, with their zeros except in front.
    for (int d = 0; d < 9 && (count > 0 || rest != 0); ++d) {
      *--end = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  return end;
}

}  // namespace

std::size_t WriteSvgNumber(double value, char* out) {
  if (!std::isfinite(value)) {
    out[0] = '0';
    return 1;
  }
  // The value rounded to thousandths exactly as printf's "%.3f" rounds (the
  // decimal nearest to the binary value, ties to even), from the binary
  // value itself: value = mantissa * 2^exponent.
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);  // emscripten's libc++ has no bit_cast
  const bool negative = bits >> 63;
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  const int exponent = (biased == 0 ? 1 : biased) - 1075;

  char buffer[kSvgNumberRoom];
  char* const end = buffer + sizeof buffer;
  char* first;
  uint64_t fraction = 0;  // thousandths
  if (exponent > 10) {
    first = LargeDigitsBefore(end, mantissa, exponent);
  } else if (exponent >= 0) {
    first = DigitsBefore(end, mantissa << exponent);
  } else {
    const int shift = -exponent;
    const uint64_t scaled = mantissa * 1000;  // below 2^63
    uint64_t thousandths = 0;
    // From 2^64 on, scaled stays below half of 2^shift: rounds to 0.
    if (shift < 64) {
      thousandths = scaled >> shift;
      const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
      const uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (thousandths & 1))) ++thousandths;
    }
    fraction = thousandths % 1000;
    first = DigitsBefore(end, thousandths / 1000);
  }
  std::size_t n = 0;
  // "-0" is written "0".
  if (negative && (fraction != 0 || end - first > 1 || *first != '0')) out[n++] = '-';
  for (const char* p = first; p < end; ++p) out[n++] = *p;
  if (fraction != 0) {
    out[n++] = '.';
    for (uint64_t unit = 100; fraction != 0; unit /= 10) {
      out[n++] = static_cast<char>('0' + fraction / unit);
      fraction %= unit;
    }
  }
  return n;
}

std::string SvgNumber(double value) {
  char buffer[kSvgNumberRoom];
  return std::string(buffer, WriteSvgNumber(value, buffer));
}

std::string SvgColour(Colour c) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string s = "#000000";
  const int channels[] = {RedOf(c), GreenOf(c), BlueOf(c)};
  for (int i = 0; i < 3; ++i) {
    s[1 + 2 * i] = kHex[channels[i] >> 4];
    s[2 + 2 * i] = kHex[channels[i] & 15];
  }
  return s;
}

namespace {

std::string Attribute(const char* name, double value) {
  return std::string(" ") + name + "=\"" + SvgNumber(value) + "\"";
}

std::string Point(double x, double y) { return SvgNumber(x) + " " + SvgNumber(y); }

// Nothing for the picture area's one-pixel solid line, so its drawings are
// written as they always were.
std::string StrokeAttributes(const Stroke& stroke) {
  std::string out;
  if (stroke.width != 1) out += Attribute("stroke-width", stroke.width);
  if (stroke.dashed)
    out += " stroke-dasharray=\"" + SvgNumber(kDashLength * stroke.width) + " " + SvgNumber(kDashGap * stroke.width) +
           "\"";
  return out;
}

std::string FontSize(double size) { return size == 12 ? std::string() : Attribute("font-size", size); }

}  // namespace

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML has no place for other control characters.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n') out += ch;
    }
  }
  return out;
}

void SvgCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  elements_.push_back("<line" + Attribute("x1", x1) + Attribute("y1", y1) + Attribute("x2", x2) + Attribute("y2", y2) +
                      " stroke=\"" + SvgColour(colour) + "\"" + StrokeAttributes(CurrentStroke()) + "/>");
}

void SvgCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  elements_.push_back("<circle" + Attribute("cx", cx) + Attribute("cy", cy) + Attribute("r", radius) + " stroke=\"" +
                      SvgColour(colour) + "\" fill=\"none\"" + StrokeAttributes(CurrentStroke()) + "/>");
}

void SvgCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                        bool radius_at_end, Colour colour) {
  // The same span as the picture area draws: from start counter-clockwise
  // to end, a whole turn at most.
  const double span = ArcSpan(start, end);
  // Screen y runs down, so counter-clockwise on the screen is -sin.
  auto rim = [&](double a) { return Point(cx + radius * PortableCos(a), cy - radius * PortableSin(a)); };
  const std::string r = SvgNumber(radius) + " " + SvgNumber(radius);

  std::string d = radius_at_start ? "M " + Point(cx, cy) + " L " + rim(start) : "M " + rim(start);
  // An "A" whose ends meet draws nothing, and the ends of a nearly whole
  // turn (the engine's pi is short by a millionth) meet once rounded; so a
  // span over half a turn is drawn as two halves. Sweep flag 0 is against
  // the SVG angle, which grows clockwise on the screen.
  if (span > std::numbers::pi) {
    d += " A " + r + " 0 0 0 " + rim(start + span / 2) + " A " + r + " 0 0 0 " + rim(start + span);
  } else if (span > 0) {
    d += " A " + r + " 0 0 0 " + rim(start + span);
  }
  if (radius_at_end) d += " L " + Point(cx, cy);
  elements_.push_back("<path d=\"" + d + "\" stroke=\"" + SvgColour(colour) + "\" fill=\"none\"" +
                      StrokeAttributes(CurrentStroke()) + "/>");
}

void SvgCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  elements_.push_back("<rect" + Attribute("x", std::min(x1, x2)) + Attribute("y", std::min(y1, y2)) +
                      Attribute("width", std::abs(x2 - x1) + 1) + Attribute("height", std::abs(y2 - y1) + 1) +
                      " fill=\"" + SvgColour(colour) + "\"/>");
}

void SvgCanvas::DrawText(double x, double y, const std::string& utf8) {
  elements_.push_back("<text" + Attribute("x", x) + Attribute("y", y) + " fill=\"" + SvgColour(ForeColour()) +
                      "\" dominant-baseline=\"hanging\"" + FontSize(TextSize()) + ">" + XmlEscaped(utf8) + "</text>");
}

void SvgCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
  // A nested viewport cuts its content off at its edges.
  const double left = std::min(x1, x2), top = std::min(y1, y2);
  const double width = std::abs(x2 - x1), height = std::abs(y2 - y1);
  const char* anchor = align == TextAlign::Left ? "start" : align == TextAlign::Centre ? "middle" : "end";
  const double x = align == TextAlign::Left ? 0 : align == TextAlign::Centre ? width / 2 : width;
  elements_.push_back("<svg" + Attribute("x", left) + Attribute("y", top) + Attribute("width", width) +
                      Attribute("height", height) + "><text" + Attribute("x", x) + Attribute("y", height / 2) +
                      " fill=\"" + SvgColour(ForeColour()) + "\" text-anchor=\"" + anchor +
                      "\" dominant-baseline=\"central\"" + FontSize(TextSize()) + ">" + XmlEscaped(utf8) +
                      "</text></svg>");
}

std::string SvgCanvas::Document(int width, int height, Colour back) const {
  std::string w = std::to_string(width), h = std::to_string(height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " +
         h + "\" font-family=\"IPAGothic, monospace\" font-size=\"12\" xml:space=\"preserve\">\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + SvgColour(back) + "\"/>\n";
  if (HasBackgroundPicture())
    out += "<image x=\"0\" y=\"0\" width=\"" + std::to_string(background_.width) + "\" height=\"" +
           std::to_string(background_.height) + "\" href=\"data:image/bmp;base64," + Base64(background_file_) +
           "\"/>\n";
  for (const auto& e : elements_) out += e + "\n";
  out += "</svg>\n";
  return out;
}

void SvgCanvas::SetBackgroundPicture(BmpPixels pixels, std::string file) {
  background_ = std::move(pixels);
  background_file_ = std::move(file);
}

void SvgCanvas::RemoveBackgroundPicture() {
  background_ = {};
  background_file_.clear();
}

Colour SvgCanvas::BackgroundPixel(int x, int y) const {
  if (HasBackgroundPicture() && x >= 0 && y >= 0 && x < background_.width && y < background_.height)
    return background_.At(x, y);
  return BackColour();
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

}  // namespace soraz
