/*
 * Paints one chart page on a paged device, working in points, and can do so into memory to get the
 * bytes of a PDF. ChartPdf sets up a writer over a buffer and hands it to PaintChartPage, which
 * scales a painter and lets DrawChartPage draw through a PainterCanvas. A device that refuses the
 * painter gives false there and an empty string from ChartPdf.
 */
#include "paint/chart_pdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "paint/painter_canvas.h"

namespace soraz {

bool PaintChartPage(QPagedPaintDevice& device, const ObservationStore& store, const std::string& title, bool blank,
                    const std::function<void(Canvas&)>& draw_map) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The painter starts in device pixels at the printable area's corner; the
  // layout works in points.
  const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
  // At the 600 dots per inch ChartPdf sets, this is 600 / 72, about 8.33 dots to the point.
  const double dots_per_point = device.logicalDpiX() / 72.0;
  painter.scale(dots_per_point, device.logicalDpiY() / 72.0);
  painter.setRenderHint(QPainter::Antialiasing);
  PainterCanvas canvas(painter, QRectF(0, 0, area.width(), area.height()));
  ChartPageSetup setup;
  setup.width = area.width();
  setup.height = area.height();
  setup.title = title;
  setup.blank = blank;
  DrawChartPage(store, setup, draw_map, canvas);
  return painter.end();
}

QPageLayout ChartPdfPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

std::string ChartPdf(const ObservationStore& store, const std::string& title, bool blank,
                     const std::function<void(Canvas&)>& draw_map, const QPageLayout& layout) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  {
    // The inner scope destroys the writer before the buffer is closed and its bytes are taken.
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layout);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Soraz"));
    writer.setTitle(QString::fromStdString(TitleLine(title)));
    if (!PaintChartPage(writer, store, title, blank, draw_map)) return {};
  }
  buffer.close();
  return bytes.toStdString();
}

}  // namespace soraz
