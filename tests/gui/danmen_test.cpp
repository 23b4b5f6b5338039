// The cross-section window and the map presses it directs: the window's
// design, the click mode each button sets, what clearing keeps, the unload on
// closing, and the sections drawn on Picture1 where it is pressed.
#include "image/DANMEN.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "app/TENKU10.h"
#include "engine/map_geometry.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

const QColor kTransparent(0, 0, 0, 0);
const QColor kLightBlue(0, 0, 255), kDarkBlue(0, 0, 128), kDarkCyan(0, 128, 128), kWhite(255, 255, 255);

bool NothingDrawn(const QImage& layer) {
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x)
      if (qAlpha(layer.pixel(x, y)) != 0) return false;
  return true;
}

class DanmenWindow : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};

  Danmen* Open() {
    w.Run("cntDanmen");
    return w.danmen();
  }
  QPushButton* Button(const char* name) { return w.danmen()->findChild<QPushButton*>(name); }
  QString Text1() { return w.danmen()->findChild<QPlainTextEdit*>("Text1")->toPlainText(); }
  QColor Drawn(int x, int y) { return QColor::fromRgba(w.canvas().DrawingLayer().pixel(x, y)); }
  void Press(int x, int y) { QTest::mousePress(w.picture(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
  void Unloaded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.danmen(), nullptr);
  }
};

TEST_F(DanmenWindow, OpensFromItsDesignInEastWestModeWhateverWasSet) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.ClickMode = "+";
  DrawMap(w.store(), w.canvas());
  Danmen* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->objectName(), "Danmen");
  EXPECT_EQ(d->windowTitle(), "断面図");
  // Beside the map, the screen having room there (its design place is
  // 474, 87, over the map).
  EXPECT_GT(d->x(), w.geometry().right());
  EXPECT_FALSE(d->frameGeometry().intersects(w.frameGeometry()));
  EXPECT_EQ(d->size(), QSize(125, 247));
  EXPECT_EQ(d->palette().color(QPalette::Window), kWhite);
  EXPECT_EQ(w.ClickMode, "H");
  // The map it set aside comes back with もどる, and the text says so.
  const QString text1 = QString::fromUtf8("地図の上をクリック\n（地図は「もどる」\nで戻ります）");
  EXPECT_EQ(Text1(), text1);
  EXPECT_TRUE(NothingDrawn(w.canvas().DrawingLayer()));

  struct Control {
    const char* name;
    QString text;
    QRect rect;  // pixels: twips / 15
  } controls[] = {
      {"Label1", "  雲の断面図", {0, 0, 124, 17}},    {"Text1", text1, {0, 24, 124, 65}},
      {"cmdDYoko", "東西の断面図", {0, 88, 124, 39}}, {"cmdDTate", "南北の断面図", {0, 128, 124, 39}},
      {"cmdDcls", "図をもとへ", {0, 168, 124, 39}},   {"cmdEnd", "もどる", {0, 208, 124, 39}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = d->findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.rect);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) text = box->toPlainText();
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(Button("cmdDYoko")->nextInFocusChain(), Button("cmdDTate"));

  // Showing it again while it is open does not load it anew.
  Button("cmdDTate")->click();
  EXPECT_EQ(Open(), d);
  EXPECT_EQ(w.ClickMode, "V");
}

TEST_F(DanmenWindow, ButtonsSetTheDirectionAndClearTheDrawingButNotTheImage) {
  Open();
  QImage picture(400, 400, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  w.canvas().SetBackgroundPicture(picture);
  for (const char* button : {"cmdDTate", "cmdDYoko", "cmdDcls"}) {
    SCOPED_TRACE(button);
    w.ClickMode = "?";
    DrawMap(w.store(), w.canvas());
    Button(button)->click();
    EXPECT_TRUE(NothingDrawn(w.canvas().DrawingLayer()));
    EXPECT_TRUE(w.canvas().HasBackgroundPicture());
  }
  // "図をもとへ" leaves the mode alone.
  EXPECT_EQ(w.ClickMode, "?");
  Button("cmdDTate")->click();
  EXPECT_EQ(w.ClickMode, "V");
  Button("cmdDYoko")->click();
  EXPECT_EQ(w.ClickMode, "H");
  EXPECT_EQ(Text1(), "地図の上をクリック");
}

TEST_F(DanmenWindow, ClosingEmptiesTheClickModeErasesTheSectionAndUnloads) {
  Open();
  Button("cmdDTate")->click();
  w.canvas().Line(10, 10, 300, 10, Rgb(0, 0, 128));  // a section
  w.danmen()->close();
  EXPECT_EQ(w.ClickMode, "");
  EXPECT_TRUE(NothingDrawn(w.canvas().DrawingLayer()));
  Unloaded();
  // The next opening starts east-west again.
  Open();
  EXPECT_EQ(w.ClickMode, "H");
}

TEST_F(DanmenWindow, TheSectionSaysItReplacesTheMapAndTheMapComesBackHoweverItCloses) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const struct {
    const char* how;
    std::function<void()> close;
  } cases[] = {
      {"もどる", [&] { Button("cmdEnd")->click(); }},
      {"the window system", [&] { w.danmen()->close(); }},
      {"Esc",
       [&] {
         w.danmen()->activateWindow();
         QApplication::setActiveWindow(w.danmen());
         ASSERT_TRUE(QTest::qWaitForWindowActive(w.danmen()));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    w.Run("cntTizu");
    const QImage map = w.canvas().DrawingLayer();
    ASSERT_FALSE(NothingDrawn(map));
    Open();
    EXPECT_EQ(Text1(), "地図の上をクリック\n（地図は「もどる」\nで戻ります）");
    EXPECT_TRUE(NothingDrawn(w.canvas().DrawingLayer()));
    w.canvas().Line(10, 10, 300, 10, Rgb(0, 0, 128));  // a section
    c.close();
    EXPECT_EQ(w.ClickMode, "");
    EXPECT_EQ(w.canvas().DrawingLayer(), map);
    Unloaded();
  }
}

TEST_F(DanmenWindow, PressesOnTheMapDrawTheSectionThroughThePressedPoint) {
  w.show();
  Open();
  // No picture: the white back colour gives the longest bars.
  Press(200, 150);
  EXPECT_EQ(Drawn(200, 105), kLightBlue);  // y - 45, inside the panel
  EXPECT_EQ(Drawn(0, 101), kDarkCyan);     // y - 49, the top edge
  EXPECT_EQ(Drawn(200, 149), kDarkBlue);   // y - 1, the bottom edge
  EXPECT_EQ(Drawn(390, 120), kDarkBlue);   // the right edge
  EXPECT_EQ(Drawn(200, 145), kWhite);      // a bar from y - 5 ...
  EXPECT_EQ(Drawn(200, 113), kWhite);      // ... up 255 / 8 pixels
  EXPECT_EQ(Drawn(200, 112), kLightBlue);
  EXPECT_EQ(Drawn(200, 151), kTransparent);
  EXPECT_EQ(Drawn(391, 120), kTransparent);
  EXPECT_TRUE(w.danmen()->isVisible());
  EXPECT_EQ(w.ClickMode, "H");

  // A black picture: bars of a single point; north-south beside column 300.
  QImage black(400, 400, QImage::Format_RGB32);
  black.fill(Qt::black);
  w.canvas().SetBackgroundPicture(black);
  Button("cmdDTate")->click();
  Press(300, 200);
  EXPECT_EQ(Drawn(200, 105), kTransparent);  // the previous section is gone
  EXPECT_EQ(Drawn(255, 200), kLightBlue);
  EXPECT_EQ(Drawn(299, 200), kDarkBlue);
  EXPECT_EQ(Drawn(250, 200), kDarkCyan);  // the left edge
  EXPECT_EQ(Drawn(295, 200), kWhite);
  EXPECT_EQ(Drawn(294, 200), kLightBlue);
  EXPECT_EQ(Drawn(301, 200), kTransparent);
  EXPECT_EQ(w.ClickMode, "V");

  // Once the window is closed, presses do nothing.
  Button("cmdEnd")->click();
  Press(300, 200);
  EXPECT_TRUE(NothingDrawn(w.canvas().DrawingLayer()));
}

}  // namespace
}  // namespace soraz
