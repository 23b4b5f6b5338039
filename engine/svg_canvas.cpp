#include "engine/svg_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace soraz {

std::string SvgNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // to_chars rounds exactly as printf's "%.3f" does (the nearest decimal,
  // ties to even on the binary value) but without the locale and the
  // format string, which took a quarter of a whole SVG run.
  char buffer[400];  // room for the largest double in full
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string s(buffer, end);
  if (s == "-0") s = "0";
  return s;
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

std::string Escaped(const std::string& text) {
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
  const double two_pi = 2 * std::numbers::pi;
  double span = end - start;
  while (span < 0) span += two_pi;
  while (span > two_pi) span -= two_pi;
  // Screen y runs down, so counter-clockwise on the screen is -sin.
  auto rim = [&](double a) { return Point(cx + radius * std::cos(a), cy - radius * std::sin(a)); };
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
                      "\" dominant-baseline=\"hanging\"" + FontSize(TextSize()) + ">" + Escaped(utf8) + "</text>");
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
                      "\" dominant-baseline=\"central\"" + FontSize(TextSize()) + ">" + Escaped(utf8) +
                      "</text></svg>");
}

std::string SvgCanvas::Document(int width, int height, Colour back) const {
  std::string w = std::to_string(width), h = std::to_string(height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " +
         h + "\" font-family=\"IPAGothic, monospace\" font-size=\"12\" xml:space=\"preserve\">\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + SvgColour(back) + "\"/>\n";
  for (const auto& e : elements_) out += e + "\n";
  out += "</svg>\n";
  return out;
}

}  // namespace soraz
