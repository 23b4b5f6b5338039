#include "app/program_style.h"

#include <QApplication>
#include <QProxyStyle>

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
};

}  // namespace

void ApplyProgramStyle(QApplication& app) {
  app.setStyle(new ProgramStyle);
  QApplication::setFont(FixedJapaneseFont(13));
}

}  // namespace soraz
