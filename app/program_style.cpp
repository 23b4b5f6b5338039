#include "app/program_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTranslator>

#include "paint/image_canvas.h"

namespace soraz {

namespace {

class ProgramStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // Fusion marks a menu of the bar only while it is open; after Alt the
    // bar has a current menu that nothing shows, and the keyboard user does
    // not know where the cursor keys start. It is drawn as an open one.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem marked = *item;
        marked.state |= State_Sunken;
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

bool InstallJapaneseTranslations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void ApplyProgramStyle(QApplication& app) {
  app.setStyle(new ProgramStyle);
  QApplication::setFont(FixedJapaneseFont(13));
}

}  // namespace soraz
