/*
 * Builds a fixed-size tool window that steers drawing elsewhere: it writes a direction letter into
 * a string held by reference and sets the map aside on a shared canvas, but draws no section
 * itself. Both direction buttons go through Choose, and the constructor takes the same route once,
 * so a direction is set before the first click. The button, Esc and the title bar all end in
 * closeEvent, which empties the string before it emits closed. The string and the canvas must
 * outlive the window.
 */
#include "image/DANMEN.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "engine/map_geometry.h"
#include "paint/image_canvas.h"
#include "ui/twips.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

void Colours(QWidget* w, QPalette::ColorRole back_role, const QColor& back) {
  QPalette p = w->palette();
  p.setColor(back_role, back);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::black);
  w->setPalette(p);
  // Only the Window role needs filling here: a plain widget or label does not paint it by itself,
  // whereas the text box and buttons draw Base and Button themselves.
  w->setAutoFillBackground(back_role == QPalette::Window);
}

constexpr const char* kClickOnTheMap = "地図の上をクリック";
// The section takes the map's place; the listener should not think it lost.
constexpr const char* kClickOnTheSetAsideMap = "地図の上をクリック\n（地図は「もどる」\nで戻ります）";

}  // namespace

Danmen::Danmen(std::string& click_mode, Canvas& canvas, bool replaces_map, QWidget* parent)
    : QWidget(parent, kOwnedWindowType | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ClickMode(click_mode),
      canvas_(canvas),
      replaces_map_(replaces_map) {
  setObjectName(QStringLiteral("Danmen"));
  setWindowTitle(QStringLiteral("断面図"));
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing this window must not end the program, even if no other window is visible at that
  // moment.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));
  Colours(this, QPalette::Window, Qt::white);
  move(Px(7110), Px(1305));
  setFixedSize(Px(1875), Px(3705));

  Label1 = new QLabel(QStringLiteral("  雲の断面図"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Colours(Label1, QPalette::Window, QColor(255, 255, 0));
  Place(Label1, 0, 0, 1860, 255);

  Text1 = new QPlainTextEdit(QStringLiteral("Text1"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Colours(Text1, QPalette::Base, Qt::white);
  Place(Text1, 0, 360, 1860, 975);

  struct ButtonDesign {
    QPushButton** button;
    const char* name;
    const char* caption;
    int top;
    void (Danmen::*click)();
  };
  // Each row carries the address of a member pointer, which the loop fills; the tab order below
  // relies on that. Tops are 600 apart and buttons 585 high, which leaves a gap of 15.
  const ButtonDesign buttons[] = {
      {&cmdDYoko, "cmdDYoko", "東西の断面図", 1320, &Danmen::cmdDYoko_Click},
      {&cmdDTate, "cmdDTate", "南北の断面図", 1920, &Danmen::cmdDTate_Click},
      {&cmdDcls, "cmdDcls", "図をもとへ", 2520, &Danmen::cmdDcls_Click},
      {&cmdEnd, "cmdEnd", "もどる", 3120, &Danmen::cmdEnd_Click},
  };
  for (const ButtonDesign& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    Colours(button, QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    Place(button, 0, b.top, 1860, 585);
    connect(button, &QPushButton::clicked, this, b.click);
    *b.button = button;
  }
  // The label takes no focus; the text box closes the cycle.
  setTabOrder(cmdDYoko, cmdDTate);
  setTabOrder(cmdDTate, cmdDcls);
  setTabOrder(cmdDcls, cmdEnd);
  setTabOrder(cmdEnd, Text1);

  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &Danmen::cmdEnd_Click);

  // Load: a fresh window always starts east-west.
  canvas_.SetMapAside();
  // Choose writes into Text1, so this call has to follow the creation of the widgets.
  cmdDYoko_Click();
}

void Danmen::Choose(const char* mode) {
  ClickMode = mode;
  Text1->setPlainText(QString::fromUtf8(replaces_map_ ? kClickOnTheSetAsideMap : kClickOnTheMap));
  canvas_.SetMapAside();
}

void Danmen::cmdDYoko_Click() { Choose("H"); }

void Danmen::cmdDTate_Click() { Choose("V"); }

void Danmen::cmdDcls_Click() { canvas_.SetMapAside(); }

void Danmen::cmdEnd_Click() { close(); }

void Danmen::closeEvent(QCloseEvent* event) {
  // The mode is emptied and the canvas set aside before closed is emitted, so a listener that
  // brings the map back has the last word.
  ClickMode.clear();
  canvas_.SetMapAside();
  event->accept();
  emit closed();
}

}  // namespace soraz
