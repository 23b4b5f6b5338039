#include <QGuiApplication>
#include <iostream>

#include "render/render.h"

namespace {

// Standard error carries the renderer's own messages about the files; the
// toolkit's notes about its environment would only bury them.
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts for the labels need a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietToolkit);
  // Taken before the toolkit sees them: it removes the options it knows
  // itself, and --style is one of them.
  std::vector<std::string> args(argv + 1, argv + argc);
  QGuiApplication app(argc, argv);
  return soraz::RenderMain(args, std::cout, std::cerr);
}
