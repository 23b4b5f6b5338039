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

namespace {

// The picture area works in whole pixels; coordinates are taken to the
// nearest one, halves to even, like every other real-to-integer step.
int Px(double v) { return RoundHalfEven(v); }

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : drawing_(width, height, QImage::Format_ARGB32_Premultiplied), font_(FixedJapaneseFont()) {
  drawing_.fill(Qt::transparent);
}

ImageCanvas::~ImageCanvas() { EndPainting(); }

QPainter& ImageCanvas::Painter() {
  if (!painter_) painter_ = std::make_unique<QPainter>(&drawing_);
  return *painter_;
}

void ImageCanvas::EndPainting() const { painter_.reset(); }

const QImage& ImageCanvas::DrawingLayer() const {
  EndPainting();
  return drawing_;
}

void ImageCanvas::SetBackgroundPicture(const QImage& image, std::string file_bytes) {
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

void ImageCanvas::Record(Op op) {
  Paint(Painter(), op, 0);
  ops_.push_back(std::move(op));
  Changed();
}

void ImageCanvas::PaintDrawing(QPainter& painter, double scale) const {
  painter.save();
  painter.scale(scale, scale);
  // Lines as thick as a map pixel is wide at this size, through the middle
  // of the map pixels they cover (a pen is centred on its line).
  const double width = scale < 2 ? 0 : 1;
  painter.translate(0.5, 0.5);
  for (const Op& op : ops_) Paint(painter, op, width);
  painter.restore();
}

void ImageCanvas::Paint(QPainter& p, const Op& op, double width) const {
  QPen pen(ToQColor(op.colour));
  pen.setWidthF(width);  // 0: a cosmetic one-pixel line
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (op.kind) {
    case Op::Kind::Line: {
      QPoint a(Px(op.a), Px(op.b)), b(Px(op.c), Px(op.d));
      p.drawLine(a, b);
      p.drawPoint(b);  // the end pixel belongs to the line
      break;
    }
    case Op::Kind::Circle:
      if (op.c < 0.5)
        p.drawPoint(Px(op.a), Px(op.b));
      else
        p.drawEllipse(QPointF(Px(op.a), Px(op.b)), op.c, op.c);
      break;
    case Op::Kind::Arc: {
      const double two_pi = 2 * M_PI;
      double span = op.e - op.d;
      while (span < 0) span += two_pi;
      while (span > two_pi) span -= two_pi;
      QPointF centre(Px(op.a), Px(op.b));
      const double radius = op.c;
      QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
      // Qt measures arcs in sixteenths of a degree, counter-clockwise from
      // +x, with y down on the screen: the same sense as the engine's angles.
      p.drawArc(box, static_cast<int>(std::lround(op.d * 180 / M_PI * 16)),
                static_cast<int>(std::lround(span * 180 / M_PI * 16)));
      auto rim = [&](double a) {
        return QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
      };
      if (op.radius_at_start) p.drawLine(centre, rim(op.d));
      if (op.radius_at_end) p.drawLine(centre, rim(op.e));
      break;
    }
    case Op::Kind::Box: {
      int left = Px(std::min(op.a, op.c)), right = Px(std::max(op.a, op.c));
      int top = Px(std::min(op.b, op.d)), bottom = Px(std::max(op.b, op.d));
      // Whole map pixels, also where the painter is shifted to their middle.
      const QPointF shift = p.transform().isScaling() ? QPointF(0.5, 0.5) : QPointF(0, 0);
      p.fillRect(QRectF(QPointF(left, top) - shift, QSizeF(right - left + 1, bottom - top + 1)), ToQColor(op.colour));
      break;
    }
    case Op::Kind::Text: {
      p.setFont(font_);
      QFontMetrics metrics(font_);
      p.drawText(QPoint(Px(op.a), Px(op.b) + metrics.ascent()), QString::fromStdString(op.text));
      break;
    }
  }
}

void ImageCanvas::DrawLine(double x1, double y1, double x2, double y2, Colour colour) {
  Record({Op::Kind::Line, x1, y1, x2, y2, 0, false, false, colour, {}});
}

void ImageCanvas::DrawCircle(double cx, double cy, double radius, Colour colour) {
  Record({Op::Kind::Circle, cx, cy, radius, 0, 0, false, false, colour, {}});
}

void ImageCanvas::DrawArc(double cx, double cy, double radius, double start, double end, bool radius_at_start,
                          bool radius_at_end, Colour colour) {
  Record({Op::Kind::Arc, cx, cy, radius, start, end, radius_at_start, radius_at_end, colour, {}});
}

void ImageCanvas::DrawFilledBox(double x1, double y1, double x2, double y2, Colour colour) {
  Record({Op::Kind::Box, x1, y1, x2, y2, 0, false, false, colour, {}});
}

void ImageCanvas::DrawText(double x, double y, const std::string& utf8) {
  // The text takes the fore colour it is drawn in.
  Record({Op::Kind::Text, x, y, 0, 0, 0, false, false, ForeColour(), utf8});
}

void ImageCanvas::EraseDrawing() {
  EndPainting();
  drawing_.fill(Qt::transparent);
  ops_.clear();
  Changed();
}

}  // namespace soraz
