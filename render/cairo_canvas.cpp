#include "render/cairo_canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "store/text_rules.h"

namespace soraz {

namespace {

cairo_font_face_t* LoadFace() {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  const std::string file = LabelFontFile();
  if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  // The face and its library live as long as the program: cairo keeps
  // glyphs of the face in its caches.
  cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(cairo_face) != CAIRO_STATUS_SUCCESS) return nullptr;
  return cairo_face;
}

int Px(double v) { return RoundHalfEven(v); }

void SetColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

}  // namespace

cairo_font_face_t* LabelFontFace() {
  static cairo_font_face_t* const face = LoadFace();
  return face;
}

CairoCanvas::CairoCanvas(cairo_t* cr, Mode mode, double area_width, double area_height)
    : cr_(cr), mode_(mode), width_(area_width), height_(area_height) {
  cairo_font_options_t* options = cairo_font_options_create();
  if (mode_ == Mode::Pixels) {
    // The picture area has no smoothing but for its text.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  } else {
    // On paper a glyph's place is the font's, not the pixel grid's.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  }
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  if (cairo_font_face_t* face = LabelFontFace()) cairo_set_font_face(cr_, face);
}

double CairoCanvas::At(double v) const { return mode_ == Mode::Pixels ? Px(v) : v; }

double CairoCanvas::PenAt(double v) const {
  if (mode_ == Mode::Vector) return v;
  // Pixel x is the square from x to x + 1. The one-pixel pen draws the
  // pixel at a point, whose centre is half a pixel on; a wider pen is an
  // outline around the point itself, filled where it covers a pixel's
  // centre.
  return CurrentStroke().width == 1 ? Px(v) + 0.5 : Px(v);
}

void CairoCanvas::UseStroke(Colour colour) {
  SetColour(cr_, colour);
  const soraz::Stroke& s = CurrentStroke();
  const double width = s.width;
  cairo_set_line_width(cr_, width);
  // The picture area's pen ends square, half its width past each end, so
  // that a one-pixel line covers both its end pixels; the page's pen ends
  // flat at the ends.
  cairo_set_line_cap(cr_, mode_ == Mode::Pixels ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL);
  if (s.dashed) {
    const double dashes[] = {kDashLength * width, kDashGap * width};
    cairo_set_dash(cr_, dashes, 2, 0);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
}

void CairoCanvas::Flush() {
  if (held_) {
    held_ = false;
    cairo_stroke(cr_);
  }
  EndPixels();
}

void CairoCanvas::EndPixels() {
  if (!pixels_written_) return;
  pixels_written_ = false;
  cairo_surface_mark_dirty(cairo_get_target(cr_));
}

CairoCanvas::PixelWriter CairoCanvas::BeginPixels(Colour colour) {
  cairo_surface_t* surface = cairo_get_target(cr_);
  if (!pixels_written_) {
    if (held_) {
      held_ = false;
      cairo_stroke(cr_);
    }
    cairo_surface_flush(surface);
    pixels_written_ = true;
  }
  PixelWriter w;
  w.data = cairo_image_surface_get_data(surface);
  w.stride = cairo_image_surface_get_stride(surface);
  w.width = cairo_image_surface_get_width(surface);
  w.height = cairo_image_surface_get_height(surface);
  w.pixel =
      uint32_t{0xFF} << 24 | uint32_t(RedOf(colour)) << 16 | uint32_t(GreenOf(colour)) << 8 | uint32_t(BlueOf(colour));
  return w;
}

void CairoCanvas::PixelCircle(int cx, int cy, int radius, Colour colour) {
  const PixelWriter w = BeginPixels(colour);
  // The midpoint algorithm of the window's circles of a whole radius: the
  // octant from the top stepped right while the decision (the circle's
  // equation at the next midpoint, over r squared) says so, then down;
  // each run of pixels of a row put in all four quadrants.
  auto run = [&](int64_t x, int64_t y, int64_t length) {
    for (int64_t k = 0; k < length; ++k) {
      w.Put(cx + x + k, cy - y), w.Put(cx - x - k, cy - y);
      w.Put(cx + x + k, cy + y), w.Put(cx - x - k, cy + y);
    }
  };
  const int64_t r = radius;
  int64_t x = 0, y = r, start = 0;
  double d = 1.25 - static_cast<double>(r);
  while (2 * y - 1 > 2 * (x + 1)) {
    if (d < 0) {
      d += static_cast<double>(2 * x + 3);
      ++x;
    } else {
      d += static_cast<double>(2 * x + 3 - 2 * y + 2);
      run(start, y, x - start + 1);
      start = ++x;
      --y;
    }
  }
  run(start, y, x - start + 1);
  d = (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) + static_cast<double>((y - 1) * (y - 1) - r * r);
  while (y > 0) {
    if (d < 0) {
      d += static_cast<double>(2 * x + 2 - 2 * y + 3);
      ++x;
    } else {
      d += static_cast<double>(-2 * y + 3);
    }
    --y;
    run(x, y, 1);
  }
}

void CairoCanvas::PixelLine(int x1, int y1, int x2, int y2, Colour colour, bool dashed) {
  const PixelWriter w = BeginPixels(colour);
  // The window's pen steps along the longer axis from the lower end to the
  // higher, both end pixels included; across it the position is a 16.16
  // fixed-point number, the step truncated towards zero, and a rising line
  // starts half a step (rounded up) ahead. Taken from the pixels Qt draws.
  const bool steep = std::abs(static_cast<int64_t>(x2) - x1) < std::abs(static_cast<int64_t>(y2) - y1);
  int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1, a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  // A dashed line's pattern starts at its first point; its last pixel is
  // always drawn.
  const int64_t from = a1, to = a2;
  constexpr int64_t kOn = static_cast<int64_t>(kDashLength), kPeriod = static_cast<int64_t>(kDashLength + kDashGap);
  if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
  const int64_t step = a2 == a1 ? 0 : (b2 - b1) * 65536 / (a2 - a1);
  const int64_t start = b1 * 65536 + (step > 0 ? step - (step >> 1) : 0);
  // Only the part on the surface.
  const int64_t along = steep ? w.height : w.width;
  const int64_t first = std::max<int64_t>(a1, 0), last = std::min<int64_t>(a2, along - 1);
  for (int64_t a = first; a <= last; ++a) {
    if (dashed && std::abs(a - from) % kPeriod >= kOn && a != to) continue;
    const int64_t b = (start + (a - a1) * step) >> 16;
    w.Put(steep ? b : a, steep ? a : b);
  }
}

void CairoCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  if (mode_ == Mode::Pixels && CurrentStroke().width == 1) {
    PixelLine(Px(x1), Px(y1), Px(x2), Px(y2), colour, CurrentStroke().dashed);
    return;
  }
  EndPixels();
  const double ax = PenAt(x1), ay = PenAt(y1), bx = PenAt(x2), by = PenAt(y2);
  if (held_ && (colour != held_colour_ || !(CurrentStroke() == held_stroke_))) Flush();
  if (!held_) {
    UseStroke(colour);
    held_ = true;
    held_colour_ = colour;
    held_stroke_ = CurrentStroke();
    cairo_move_to(cr_, ax, ay);
  } else if (mode_ == Mode::Pixels || ax != held_x_ || ay != held_y_) {
    // Each segment of the picture keeps its own square ends, as when
    // stroked alone; on the page a line that goes on from the last one is
    // joined to it.
    cairo_move_to(cr_, ax, ay);
  }
  cairo_line_to(cr_, bx, by);
  held_x_ = bx, held_y_ = by;
}

void CairoCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  Flush();
  if (mode_ == Mode::Pixels && CurrentStroke() == soraz::Stroke{} && radius >= 1 && radius == std::floor(radius) &&
      radius < 1 << 20) {
    PixelCircle(Px(cx), Px(cy), static_cast<int>(radius), colour);
    return;
  }
  if (mode_ == Mode::Pixels && radius < 0.5) {
    // Too small for a ring: the centre pixel.
    SetColour(cr_, colour);
    cairo_rectangle(cr_, Px(cx), Px(cy), 1, 1);
    cairo_fill(cr_);
    return;
  }
  UseStroke(colour);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, PenAt(cx), PenAt(cy), radius, 0, 2 * std::numbers::pi);
  cairo_close_path(cr_);
  cairo_stroke(cr_);
}

void CairoCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                          bool radius_at_end, Colour colour) {
  Flush();
  UseStroke(colour);
  const double span = ArcSpan(start, end);
  const double x = PenAt(cx), y = PenAt(cy);
  // Screen y runs down: the engine's counter-clockwise is cairo's negative
  // direction, from -start to -(start + span).
  auto rim_x = [&](double a) { return x + radius * std::cos(a); };
  auto rim_y = [&](double a) { return y - radius * std::sin(a); };
  if (radius_at_start) {
    cairo_move_to(cr_, x, y);
    cairo_line_to(cr_, rim_x(start), rim_y(start));
  } else {
    cairo_new_sub_path(cr_);
  }
  cairo_arc_negative(cr_, x, y, radius, -start, -(start + span));
  if (radius_at_end) cairo_line_to(cr_, x, y);
  cairo_stroke(cr_);
}

void CairoCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  Flush();
  SetColour(cr_, colour);
  if (mode_ == Mode::Pixels) {
    const int left = Px(std::min(x1, x2)), right = Px(std::max(x1, x2));
    const int top = Px(std::min(y1, y2)), bottom = Px(std::max(y1, y2));
    cairo_rectangle(cr_, left, top, right - left + 1, bottom - top + 1);
  } else {
    cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  }
  cairo_fill(cr_);
}

void CairoCanvas::UseFont() {
  const double size = mode_ == Mode::Pixels ? std::max(1, Px(TextSize())) : TextSize();
  cairo_set_font_size(cr_, size);
  SetColour(cr_, ForeColour());
}

void CairoCanvas::DrawText(double x, double y, const std::string& utf8) {
  Flush();
  if (mode_ == Mode::Vector && TextSize() <= 0) return;
  UseFont();
  cairo_font_extents_t font;
  cairo_font_extents(cr_, &font);
  cairo_move_to(cr_, At(x), At(y) + font.ascent);
  cairo_show_text(cr_, ValidUtf8(utf8).c_str());
  cairo_new_path(cr_);
}

void CairoCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
  Flush();
  if (mode_ == Mode::Vector && TextSize() <= 0) return;
  double left, top, width, height;
  if (mode_ == Mode::Pixels) {
    // Both corner pixels belong to the box.
    left = Px(std::min(x1, x2)), top = Px(std::min(y1, y2));
    width = Px(std::max(x1, x2)) - left + 1, height = Px(std::max(y1, y2)) - top + 1;
  } else {
    left = std::min(x1, x2), top = std::min(y1, y2);
    width = std::abs(x2 - x1), height = std::abs(y2 - y1);
  }
  const std::string text = ValidUtf8(utf8);
  UseFont();
  cairo_font_extents_t font;
  cairo_font_extents(cr_, &font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, text.c_str(), &extents);
  const double advance = extents.x_advance;
  double x = align == TextAlign::Left     ? left
             : align == TextAlign::Centre ? left + (width - advance) / 2
                                          : left + width - advance;
  // The line, ascent and descent, centred between top and bottom.
  double baseline = top + (height - (font.ascent + font.descent)) / 2 + font.ascent;
  if (mode_ == Mode::Pixels) baseline = std::floor(baseline), x = std::floor(x);
  // Cut off at the box only when the glyphs reach past it: a clip is an
  // operation of its own on the page, and most cells hold their text.
  const double ink_left = x + extents.x_bearing, ink_top = baseline + extents.y_bearing;
  const bool inside = ink_left >= left && ink_top >= top && ink_left + extents.width <= left + width &&
                      ink_top + extents.height <= top + height;
  if (!inside) {
    cairo_save(cr_);
    cairo_rectangle(cr_, left, top, width, height);
    cairo_clip(cr_);
  }
  cairo_move_to(cr_, x, baseline);
  cairo_show_text(cr_, text.c_str());
  cairo_new_path(cr_);
  if (!inside) cairo_restore(cr_);
}

void CairoCanvas::EraseDrawing() {
  Flush();
  cairo_save(cr_);
  SetColour(cr_, BackColour());
  cairo_rectangle(cr_, 0, 0, width_, height_);
  cairo_fill(cr_);
  cairo_restore(cr_);
  if (background_ != nullptr && mode_ == Mode::Pixels) {
    PixelWriter w = BeginPixels(0);
    for (int y = 0; y < background_->height; ++y)
      for (int x = 0; x < background_->width; ++x) {
        const Colour c = background_->At(x, y);
        w.pixel = uint32_t{0xFF} << 24 | uint32_t(RedOf(c)) << 16 | uint32_t(GreenOf(c)) << 8 | uint32_t(BlueOf(c));
        w.Put(x, y);
      }
    EndPixels();
  }
}

Colour CairoCanvas::BackgroundPixel(int x, int y) const {
  if (background_ != nullptr && x >= 0 && y >= 0 && x < background_->width && y < background_->height)
    return background_->At(x, y);
  return BackColour();
}

}  // namespace soraz
