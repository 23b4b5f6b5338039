// The chart page on a paged device (a printer, a PDF writer), and as the
// bytes of a PDF file.
#pragma once

#include <QPageLayout>
#include <functional>
#include <string>

#include "engine/canvas.h"
#include "engine/chart_page.h"

class QPagedPaintDevice;

namespace soraz {

// Draws the chart page onto the device's first page, filling its printable
// area; false when the device cannot be painted on (a printer that is not
// there, a file that cannot be opened).
bool PaintChartPage(QPagedPaintDevice& device, const ObservationStore& store, const std::string& title, bool blank,
                    const std::function<void(Canvas&)>& draw_map);

// The page layout of the PDF export and of soraz-render: A4 landscape, the
// map beside the table, with margins of 10 mm.
QPageLayout ChartPdfPageLayout();

// A PDF file of one chart page; empty when it could not be made.
std::string ChartPdf(const ObservationStore& store, const std::string& title, bool blank,
                     const std::function<void(Canvas&)>& draw_map, const QPageLayout& layout = ChartPdfPageLayout());

}  // namespace soraz
