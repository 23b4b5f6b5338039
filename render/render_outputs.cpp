#include "render/render_outputs.h"

#include <QBuffer>
#include <QImage>
#include <array>

#include "engine/recording_canvas.h"
#include "paint/chart_pdf.h"
#include "paint/image_canvas.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {

namespace {

std::optional<std::string> PngBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (d.image == nullptr || !d.image->Composed().save(&buffer, "PNG")) {
    err << "soraz-render: " << path << ": the picture could not be encoded\n";
    return std::nullopt;
  }
  return png.toStdString();
}

std::optional<std::string> SvgBytes(const Drawing& d, const std::string&, std::ostream&) {
  return d.svg.Document(d.width, d.height, d.store.IroSettei[1]);
}

std::optional<std::string> CntBytes(const Drawing& d, const std::string&, std::ostream&) {
  return WriteIsobarFile(d.store);
}

std::optional<std::string> PdfBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  // The page shows the map as drawn on the picture, primitive for primitive.
  std::string pdf;
  if (d.image != nullptr) pdf = ChartPdf(d.store, d.title, false, [&](Canvas& map) { Replay(d.image->Shown(), map); });
  if (pdf.empty()) {
    err << "soraz-render: " << path << ": the page could not be made\n";
    return std::nullopt;
  }
  return pdf;
}

std::optional<std::string> DatBytes(const Drawing& d, const std::string&, std::ostream&) {
  return WriteObservationFile(d.store);
}

constexpr std::array kOutputs = {
    OutputRow{&RenderOptions::png, PngBytes}, OutputRow{&RenderOptions::svg, SvgBytes},
    OutputRow{&RenderOptions::cnt, CntBytes}, OutputRow{&RenderOptions::pdf, PdfBytes},
    OutputRow{&RenderOptions::dat, DatBytes},
};

}  // namespace

std::span<const OutputRow> OutputTable() { return kOutputs; }

bool WriteOutputs(const RenderOptions& options, const Drawing& drawing, std::ostream& err) {
  // Every output waits beside its target until all of them are complete:
  // a run that fails part way leaves every file as it was.
  TwoPhaseSave save;
  for (const OutputRow& row : kOutputs) {
    const std::string& path = options.*row.path;
    if (path.empty()) continue;
    std::optional<std::string> bytes = row.bytes(drawing, path, err);
    if (!bytes) return false;
    if (auto error = save.Prepare(path, *bytes)) {
      err << "soraz-render: " << path << ": " << error->message << "\n";
      return false;
    }
  }
  if (auto error = save.Commit()) {
    err << "soraz-render: " << save.FailedPath() << ": " << error->message << "\n";
    return false;
  }
  return true;
}

}  // namespace soraz
