/*
 * Sets up the frame, geometry, colours and tab order of the tool windows. SetUpToolWindow prepares
 * the window itself, then AddButton or Place gives each child its object name and rectangle, and
 * SetTabOrder finds the children by those names, so it must come last.
 */
#include "isobar_edit/tool_window.h"

#include <QIcon>
#include <QPushButton>

#include "paint/image_canvas.h"
#include "ui/twips.h"
#include "ui/window_place.h"

namespace soraz {

// Call this before the window is shown, because changing window flags hides a visible widget. The
// font set here is inherited by child controls.
void SetUpToolWindow(QWidget* window, const char* name, const char* caption, Rect rect, Colour back, Colour fore) {
  window->setObjectName(QString::fromLatin1(name));
  window->setWindowTitle(QString::fromUtf8(caption));
  // Without a control menu a window has no title-bar buttons at all.
  window->setWindowFlags(kOwnedWindowType | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window->setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  // Only the map window ends the program.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setFont(FixedJapaneseFont(12));
  SetColours(window, QPalette::Window, back, QPalette::WindowText, fore);
  window->move(Px(rect.left), Px(rect.top));
  // At 15 twips to a pixel, 2280 by 4785 becomes 152 by 319 pixels.
  window->setFixedSize(Px(rect.width), Px(rect.height));
}

void Place(QWidget* w, const char* name, Rect rect) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(Px(rect.left), Px(rect.top), Px(rect.width), Px(rect.height));
}

void SetColours(QWidget* w, QPalette::ColorRole back_role, Colour back, QPalette::ColorRole fore_role, Colour fore) {
  QPalette p = w->palette();
  p.setColor(back_role, ToQColor(back));
  p.setColor(fore_role, ToQColor(fore));
  w->setPalette(p);
  // Qt does not fill a plain child such as a label with its Window colour unless asked; Base and
  // Button colours are painted by the controls themselves.
  w->setAutoFillBackground(back_role == QPalette::Window);
}

// The window owns the button through Qt's parent link, so callers connect the returned pointer but
// must not delete it.
QPushButton* AddButton(QWidget* window, const char* name, const char* caption, Rect rect) {
  auto* button = new QPushButton(QString::fromUtf8(caption), window);
  Place(button, name, rect);
  SetColours(button, QPalette::Button, kButtonGrey, QPalette::ButtonText, Rgb(0, 0, 0));
  return button;
}

void SetTabOrder(QWidget* window, std::initializer_list<const char*> names) {
  QWidget* previous = nullptr;
  for (const char* name : names) {
    auto* w = window->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;  // labels take no focus
    // Linking to the last accepted widget bridges skipped names: cmdHyouzi, three labels, txtJikan
    // gives cmdHyouzi straight to txtJikan.
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

}  // namespace soraz
