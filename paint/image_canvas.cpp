/*
 * Paints the engine's primitives into a transparent image and composes it over the background
 * picture and the back colour. A draw method paints through the shared painter, records the
 * primitive with Keep and then reports the change. The painter stays open between primitives, so
 * code that reads or fills the layer ends it first. The recorded primitives keep their unrounded
 * coordinates, so a replay on a page can be finer than the pixels here.
 */
#include "paint/image_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "store/text_rules.h"

namespace soraz {

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

Colour FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

QFont FixedJapaneseFont(int pixel_size) {
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(pixel_size);
  return font;
}

QPen PenOf(Colour colour, const Stroke& stroke) {
  QPen pen(ToQColor(colour));
  if (stroke.width == 1)
    pen.setWidth(0);  // cosmetic one-pixel line
  else
    pen.setWidthF(stroke.width);
  // Qt counts a dash pattern in pen widths, as kDashLength and kDashGap are.
  if (stroke.dashed) pen.setDashPattern({kDashLength, kDashGap});
  return pen;
}

int AlignmentOf(TextAlign align) {
  const int horizontal = align == TextAlign::Left     ? Qt::AlignLeft
                         : align == TextAlign::Centre ? Qt::AlignHCenter
                                                      : Qt::AlignRight;
  return horizontal | Qt::AlignVCenter;
}

namespace {

// The picture area works in whole pixels; coordinates are taken to the
// nearest one, halves to even, like every other real-to-integer step.
int Px(double v) { return RoundHalfEven(v); }

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : drawing_(width, height, QImage::Format_ARGB32_Premultiplied), font_(FixedJapaneseFont()) {
  // A new QImage holds undefined pixels until it is filled.
  drawing_.fill(Qt::transparent);
}

ImageCanvas::~ImageCanvas() { EndPainting(); }

// The reference holds until EndPainting, so the draw methods fetch it anew for each primitive.
QPainter& ImageCanvas::Painter() {
  if (!painter_) painter_ = std::make_unique<QPainter>(&drawing_);
  return *painter_;
}

// Works on a const canvas because painter_ is mutable: DrawingLayer and Composed have to end
// painting too.
void ImageCanvas::EndPainting() const { painter_.reset(); }

const QImage& ImageCanvas::DrawingLayer() const {
  EndPainting();
  return drawing_;
}

void ImageCanvas::SetBackgroundPicture(const QImage& image, std::string file_bytes) {
  // RGB32 has no transparency, so the picture hides the back colour wherever it lies.
  background_ = image.convertToFormat(QImage::Format_RGB32);
  background_file_ = std::move(file_bytes);
  Changed();
}

void ImageCanvas::RemoveBackgroundPicture() {
  background_ = QImage();
  background_file_.clear();
  Changed();
}

Colour ImageCanvas::BackgroundPixel(int x, int y) const {
  // Outside the picture, or without one, the back colour answers; the drawing layer is not
  // consulted.
  if (!background_.isNull() && x >= 0 && y >= 0 && x < background_.width() && y < background_.height())
    return FromQColor(QColor(background_.pixel(x, y)));
  return BackColour();
}

QImage ImageCanvas::Composed() const {
  EndPainting();
  QImage out(drawing_.size(), QImage::Format_RGB32);
  out.fill(ToQColor(BackColour()));
  QPainter p(&out);
  if (!background_.isNull()) p.drawImage(0, 0, background_);
  p.drawImage(0, 0, drawing_);
  return out;
}

void ImageCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  QPainter& p = Painter();
  p.setPen(PenOf(colour, CurrentStroke()));
  // Halves go to the even pixel: a line from x 2.5 to 3.5 runs from pixel 2 to pixel 4.
  QPoint a(Px(x1), Px(y1)), b(Px(x2), Px(y2));
  p.drawLine(a, b);
  p.drawPoint(b);  // the end pixel belongs to the line
  Keep(Primitive::Shape(Primitive::Kind::Line, x1, y1, x2, y2, colour));
  Changed();
}

void ImageCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  QPainter& p = Painter();
  p.setPen(PenOf(colour, CurrentStroke()));
  p.setBrush(Qt::NoBrush);
  // A circle less than a pixel across, such as one of radius 0.4, is marked by a single point at
  // its centre.
  if (radius < 0.5)
    p.drawPoint(Px(cx), Px(cy));
  else
    p.drawEllipse(QPointF(Px(cx), Px(cy)), radius, radius);
  Keep(Primitive::Shape(Primitive::Kind::Circle, cx, cy, radius, 0, colour));
  Changed();
}

void ImageCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                          bool radius_at_end, Colour colour) {
  QPainter& p = Painter();
  p.setPen(PenOf(colour, CurrentStroke()));
  const double two_pi = 2 * M_PI;
  // The sweep is brought into 0 to 2π: from 3π/2 to π/2 the difference is -π, which becomes π and
  // passes through angle 0. Equal angles give an empty arc; a difference of exactly 2π stays a
  // full circle.
  double span = end - start;
  while (span < 0) span += two_pi;
  while (span > two_pi) span -= two_pi;
  QPointF centre(Px(cx), Px(cy));
  QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Qt measures arcs in sixteenths of a degree, counter-clockwise from +x,
  // with y down on the screen: the same sense as the engine's angles.
  p.drawArc(box, static_cast<int>(std::lround(start * 180 / M_PI * 16)),
            static_cast<int>(std::lround(span * 180 / M_PI * 16)));
  // The sine is subtracted because y grows downwards: at π/2 the rim point lies straight above the
  // centre.
  auto rim = [&](double a) { return QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)); };
  if (radius_at_start) p.drawLine(centre, rim(start));
  if (radius_at_end) p.drawLine(centre, rim(end));
  Keep(Primitive::ArcOf(cx, cy, radius, start, end, radius_at_start, radius_at_end, colour));
  Changed();
}

void ImageCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  QPainter& p = Painter();
  int left = Px(std::min(x1, x2)), right = Px(std::max(x1, x2));
  int top = Px(std::min(y1, y2)), bottom = Px(std::max(y1, y2));
  // A QRect made of two points includes both corner pixels, so corners at 10 and 12 fill three
  // pixels across.
  p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), ToQColor(colour));
  Keep(Primitive::Shape(Primitive::Kind::FilledBox, x1, y1, x2, y2, colour));
  Changed();
}

QFont ImageCanvas::SizedFont() const {
  if (TextSize() == 12) return font_;
  QFont font(font_);
  // Qt needs a pixel size above zero, so tiny sizes are held at 1.
  font.setPixelSize(std::max(1, RoundHalfEven(TextSize())));
  return font;
}

void ImageCanvas::DrawText(double x, double y, const std::string& utf8) {
  QPainter& p = Painter();
  p.setPen(ToQColor(ForeColour()));
  const QFont font = SizedFont();
  p.setFont(font);
  QFontMetrics metrics(font);
  // Qt places text by its baseline; adding the ascent makes y the top of the line.
  p.drawText(QPoint(Px(x), Px(y) + metrics.ascent()), QString::fromStdString(utf8));
  Keep(Primitive::Shape(Primitive::Kind::Text, x, y, 0, 0, ForeColour(), utf8));
  Changed();
}

void ImageCanvas::DrawTextInBox(double x1, double y1, double x2, double y2, const std::string& utf8, TextAlign align) {
  QPainter& p = Painter();
  const QRect box(QPoint(Px(std::min(x1, x2)), Px(std::min(y1, y2))),
                  QPoint(Px(std::max(x1, x2)), Px(std::max(y1, y2))));
  // The clip is for this text only; the painter goes on to the next
  // primitive.
  p.save();
  p.setPen(ToQColor(ForeColour()));
  p.setFont(SizedFont());
  p.setClipRect(box);
  p.drawText(box, AlignmentOf(align), QString::fromStdString(utf8));
  p.restore();
  Keep(Primitive::BoxedText(x1, y1, x2, y2, ForeColour(), utf8, align));
  Changed();
}

void ImageCanvas::EraseDrawing() {
  EndPainting();
  drawing_.fill(Qt::transparent);
  // Cleared together with the pixels, so that a replay matches what is seen; the background
  // picture stays.
  shown_.clear();
  Changed();
}

}  // namespace soraz
