// The map out of the window: saved as PNG, SVG or PDF, copied to the
// clipboard, printed on the chart form (or the blank form), and the choice
// of the official chart style.
//
// Every file is the drawing the picture area keeps (ImageCanvas::Shown),
// replayed: the same primitives as on the screen and as soraz-render draws
// for the same data. Files are written all at once or not at all.
#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>

#include "app/TENKU10.h"
#include "engine/isobars.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "engine/svg_canvas.h"
#include "paint/chart_pdf.h"
#include "render/png_writer.h"
#include "store/file_io.h"

namespace soraz {

namespace {

constexpr const char* kExportTitle = "天気図を画像で保存";
constexpr const char* kExportErrorTitle = "天気図の保存のエラー";
constexpr const char* kPrintErrorTitle = "印刷のエラー";

enum class MapFormat { Png, Svg, Pdf };

// The format of the file: the extension the user typed (map2.svg is an SVG
// whatever option was left selected), else the option selected when the
// dialog closed.
MapFormat FormatOf(const FileChoice& choice) {
  const QString typed = QFileInfo(QString::fromStdString(choice.FileMei)).suffix().toLower();
  if (typed == QLatin1String("svg")) return MapFormat::Svg;
  if (typed == QLatin1String("pdf")) return MapFormat::Pdf;
  if (typed == QLatin1String("png")) return MapFormat::Png;
  if (choice.ImageKind[1]) return MapFormat::Svg;
  if (choice.ImageKind[2]) return MapFormat::Pdf;
  return MapFormat::Png;
}
const char* ExtensionOf(MapFormat format) {
  switch (format) {
    case MapFormat::Svg:
      return ".svg";
    case MapFormat::Pdf:
      return ".pdf";
    default:
      return ".png";
  }
}

// Encoded as soraz-render encodes its picture, so that the two files are the
// same byte for byte.
std::string PngBytes(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  return EncodePngRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()))
      .value_or(std::string());
}

// The date and time of the title line, as the person types it; nullopt
// after Cancel.
std::optional<std::string> AskTitle(Ui& ui) {
  const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy年M月d日 H時")).toStdString();
  const std::string typed =
      ui.Input(JoinLines({"天気図の題に入れる日付と時刻を", "入れてください。"}), "天気図の題", now);
  if (typed.empty()) return std::nullopt;
  return typed;
}

}  // namespace

void Tenku10::AddExportCommands() {
  if (QAction* copy = Action("cntCopy")) {
    copy->setShortcut(QKeySequence::Copy);
    // Only while the map window is active: the entry windows copy text.
    copy->setShortcutContext(Qt::WindowShortcut);
  }
  if (QAction* style = Action("cntKisyoutyou")) style->setCheckable(true);
}

void Tenku10::ExportMap() {
  FileRequest request{kExportTitle, "*.png", kSaveDialogColour, false, 0};
  request.export_options = true;
  FileChoice choice = ui_.ChooseFile(request);
  if (choice.Cancelled()) return;
  const MapFormat format = FormatOf(choice);
  std::optional<std::string> path = FixExtension(choice.FileMei, ExtensionOf(format));
  if (!path) return;
  std::optional<std::string> title;
  if (format == MapFormat::Pdf && !(title = AskTitle(ui_))) return;
  std::string bytes;
  {
    WaitScope wait(ui_, "天気図を保存中");
    const std::vector<Primitive>& shown = canvas().Shown();
    switch (format) {
      case MapFormat::Png:
        // The picture area as it is shown, background picture and all.
        bytes = PngBytes(canvas().Composed());
        break;
      case MapFormat::Svg: {
        SvgCanvas svg;
        Replay(shown, svg);
        bytes = svg.Document(canvas().Width(), canvas().Height(), canvas().BackColour());
        break;
      }
      case MapFormat::Pdf:
        bytes = ChartPdf(PageStore(), *title, false, [&](Canvas& map) { Replay(shown, map); });
        break;
    }
  }
  if (bytes.empty()) {
    ui_.Message(Quoted(*path) + "に保存する天気図を作れませんでした。", kExportErrorTitle, MessageIcon::Warning);
    return;
  }
  SaveChosenFile(*path, bytes, kExportErrorTitle);
}

void Tenku10::CopyMap() { QGuiApplication::clipboard()->setImage(canvas().Composed()); }

void Tenku10::PrintMap() { Print(false); }

void Tenku10::PrintBlankForm() { Print(true); }

ObservationStore Tenku10::PageStore() const { return model_.store(); }

void Tenku10::Print(bool blank) {
  // The blank form leaves the date to be written in by hand.
  std::optional<std::string> title = std::string();
  if (!blank && !(title = AskTitle(ui_))) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!ui_.ChoosePrinter(printer)) return;

  const std::vector<Primitive> shown = canvas().Shown();
  const std::function<void(Canvas&)> draw_map = [&](Canvas& map) {
    if (blank)
      DrawMap(store_, map);
    else
      Replay(shown, map);
  };
  const std::string file = printer.outputFileName().toStdString();
  if (printer.outputFormat() == QPrinter::PdfFormat && !file.empty()) {
    // A PDF file is made whole first and then takes the place of the old
    // one, as every save does.
    std::string bytes;
    {
      WaitScope wait(ui_, "印刷中");
      bytes = ChartPdf(PageStore(), *title, blank, draw_map, printer.pageLayout());
    }
    if (bytes.empty())
      ui_.Message(Quoted(file) + "に印刷できませんでした。", kPrintErrorTitle, MessageIcon::Warning);
    else
      SaveChosenFile(file, bytes, kPrintErrorTitle);
    return;
  }
  bool printed = false;
  {
    WaitScope wait(ui_, "印刷中");
    printed = PaintChartPage(printer, PageStore(), *title, blank, draw_map);
  }
  if (!printed)
    ui_.Message(JoinLines({"印刷できませんでした。", "プリンタの設定を確かめてください。"}), kPrintErrorTitle,
                MessageIcon::Warning);
}

void Tenku10::ToggleOfficialStyle() {
  store_.Style = store_.Style == ChartStyle::Official ? ChartStyle::Classic : ChartStyle::Official;
  if (QAction* style = Action("cntKisyoutyou")) style->setChecked(store_.Style == ChartStyle::Official);
  // Every layer the map shows, drawn again in the new style.
  RedrawDrawnLayers(store_, canvas());
}

}  // namespace soraz
