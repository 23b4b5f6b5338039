#include "engine/cross_section.h"

#include <array>

#include "store/text_rules.h"

namespace soraz {

namespace {

// Indexed by map pixel, only the sampled positions filled.
using Profile = std::array<int16_t, 401>;

constexpr Colour kDarkBlue = Rgb(0, 0, 128);    // palette 1
constexpr Colour kDarkCyan = Rgb(0, 128, 128);  // palette 3
constexpr Colour kLightBlue = Rgb(0, 0, 255);   // palette 9
constexpr Colour kWhite = Rgb(255, 255, 255);   // palette 15

constexpr int kEastWestFirst = 10, kEastWestLast = 380;
constexpr int kNorthSouthFirst = 40, kNorthSouthLast = 380;

// A bar is brightness / 8 pixels long, a real length: the picture area
// rounds its end, so 255 reaches 31.875 pixels.
double BarLength(int brightness) { return brightness / 8.0; }

}  // namespace

int Brightness(Colour colour) { return RoundHalfEven((RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 3.0); }

void DrawEastWestSection(Canvas& canvas, int y) {
  canvas.Clear();
  Profile profile{};
  for (int px = kEastWestFirst; px <= kEastWestLast; ++px)
    profile[px] = static_cast<int16_t>(Brightness(canvas.BackgroundPixel(px, y)));
  // The order matters: the edges are painted over the panel. Unlike the
  // north-south frame this one has no highlight on its left edge, as it has
  // always been drawn.
  canvas.FillBox(0, y - 50, 390, y, kLightBlue);
  canvas.FillBox(0, y - 2, 390, y, kDarkBlue);
  canvas.FillBox(0, y - 50, 390, y - 49, kDarkCyan);
  canvas.FillBox(389, y - 50, 390, y, kDarkBlue);
  for (int px = kEastWestFirst; px <= kEastWestLast; ++px)
    canvas.Line(px, y - 5, px, y - 5 - BarLength(profile[px]), kWhite);
}

void DrawNorthSouthSection(Canvas& canvas, int x) {
  canvas.Clear();
  Profile profile{};
  for (int py = kNorthSouthFirst; py <= kNorthSouthLast; ++py)
    profile[py] = static_cast<int16_t>(Brightness(canvas.BackgroundPixel(x, py)));
  canvas.FillBox(x - 50, 32, x, 390, kLightBlue);
  canvas.FillBox(x - 2, 32, x, 390, kDarkBlue);
  canvas.FillBox(x - 49, 389, x, 390, kDarkBlue);
  canvas.FillBox(x - 50, 32, x, 34, kDarkCyan);
  canvas.FillBox(x - 50, 32, x - 49, 390, kDarkCyan);
  for (int py = kNorthSouthFirst; py <= kNorthSouthLast; ++py)
    canvas.Line(x - 5, py, x - 5 - BarLength(profile[py]), py, kWhite);
}

}  // namespace soraz
