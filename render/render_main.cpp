#include <QGuiApplication>
#include <iostream>

#include "render/render.h"

int main(int argc, char** argv) {
  // Fonts for the labels need a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return soraz::RenderMain(args, std::cout, std::cerr);
}
