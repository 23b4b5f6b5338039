// The view size of the map: the drawing made again at 150 % and 200 % or
// fitted to the window, presses taken back to the engine's pixels, and the
// canvas that files and exports use left at 635 x 425.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/TENKU10.h"
#include "isobar_edit/TEISEI.h"
#include "support/bulletin_fixtures.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);

class ViewSize : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};

  void SetUp() override {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  QImage Shown() {
    QCoreApplication::processEvents();
    return w.picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ViewSize, APressReachesTheSameGridNodeAtEverySize) {
  fixtures::LoadFullBulletin(w.store());
  w.Run("cntTouatu2");
  w.Run("cntSyusei");
  w.teisei()->findChild<QPushButton*>("cmdPlus")->click();
  struct Case {
    const char* item;
    QSize window;  // for the fitted view
    double scale;
  };
  const Case cases[] = {{"cntOokisa100", {}, 1},
                        {"cntOokisa150", {}, 1.5},
                        {"cntOokisa200", {}, 2},
                        {"cntOokisaFit", {700, 900}, 700.0 / 635}};
  // Map pixel (165, 89) lies nearest to node (10, 6).
  const QPointF engine(10 * 16 + 5, 6 * 16 - 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    w.Run(c.item);
    if (c.window.isValid()) w.resize(c.window);
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(w.picture()->Scale(), c.scale);
    EXPECT_TRUE(w.Action(c.item)->isChecked());
    const int32_t before = w.store().KiatuGrid[10][6];
    // Anywhere inside the enlarged pixel.
    const QPoint at = ((engine + QPointF(0.9, 0.9)) * c.scale).toPoint();
    QTest::mouseClick(w.picture(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.store().KiatuGrid[10][6], before + 200);
  }
}

TEST_F(ViewSize, TheDrawingIsMadeAgainAtTheSizeAndTheCanvasStays) {
  w.canvas().Line(10, 10, 100, 10, kRed);
  w.canvas().Text(200, 200, "高");
  const QImage composed = w.canvas().Composed();
  const QImage at100 = Shown();
  w.Run("cntOokisa200");
  const QImage at200 = Shown();
  ASSERT_GE(at200.width(), 1270);
  ASSERT_GE(at200.height(), 850);
  // The line lies at twice its place, two screen pixels thick (a map pixel
  // wide), in its own colour.
  for (int x : {30, 100, 190}) {
    SCOPED_TRACE(x);
    std::vector<int> red;
    for (int y = 14; y < 28; ++y)
      if (QColor(at200.pixel(x, y)) == QColor(255, 0, 0)) red.push_back(y);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[1], red[0] + 1);
    EXPECT_GE(red[0], 19);
    EXPECT_LE(red[1], 21);
  }
  // The text is drawn in a font twice the size, not the small one blown up.
  const QRect label(400, 400, 40, 40);
  const QImage blown = at100.copy(200, 200, 20, 20).scaled(40, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_NE(at200.copy(label), blown);
  // What files, SVG, PNG and exports are made from has not changed.
  EXPECT_EQ(w.canvas().Width(), 635);
  EXPECT_EQ(w.canvas().Height(), 425);
  EXPECT_EQ(w.canvas().Composed(), composed);
  // Back to 100 %: the picture as before.
  w.Run("cntOokisa100");
  EXPECT_EQ(Shown().copy(0, 0, 635, 425), at100.copy(0, 0, 635, 425));
}

TEST_F(ViewSize, DrawingAfterTheChangeAppearsAtTheNewSizeAndAnEraseEmptiesIt) {
  w.Run("cntOokisa150");
  w.canvas().Line(0, 100, 400, 100, kRed);
  EXPECT_EQ(QColor(Shown().pixel(300, 150)), QColor(255, 0, 0));
  w.Run("cntClsLine");
  EXPECT_NE(QColor(Shown().pixel(300, 150)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace soraz
