// The toolkit's half of soraz-render, loaded only when a picture is asked
// for: it starts the GUI application the fonts need, once.
#include <QGuiApplication>
#include <iostream>

#include "render/qt_picture.h"

namespace {

// Standard error carries the renderer's own messages about the files; the
// toolkit's notes about its environment would only bury them.
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

void StartToolkit() {
  static int argc = 1;
  static char name[] = "soraz-render";
  static char* argv[] = {name, nullptr};
  // Fonts for the labels need a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietToolkit);
  static QGuiApplication app(argc, argv);
}

}  // namespace

// The one name the renderer looks up in this module.
extern "C" __attribute__((visibility("default"))) soraz::Picture* soraz_render_make_picture() {
  if (QCoreApplication::instance() == nullptr) StartToolkit();
  return soraz::MakeQtPicture().release();
}
