// The colour settings window, opened from the main window's menu as the user
// opens it, worked with the mouse.
#include "dialogs/FRMCOLOR.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "app/TENKU10.h"
#include "entry/numeric_box.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

struct Rgb3 {
  int r, g, b;
  bool operator==(const Rgb3&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb3& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
Rgb3 Split(Colour c) { return {RedOf(c), GreenOf(c), BlueOf(c)}; }

// Ten colours that differ in every channel, so a swatch copied to or from the
// wrong IroSettei entry shows.
Colour Distinct(int index) { return Rgb(10 * index, 200 - 7 * index, 3 * index + 1); }

// The IroSettei entry each item of the window edits: the background, item
// 10, heads the settings.
int IroIndex(int item) { return item == 10 ? 1 : item + 1; }

class ColourWindow : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();

  frmColor* Open() {
    w.Run("cntColor");
    return w.findChild<frmColor*>();
  }
  static QLabel* Caption(frmColor* f, int item) {
    return f->findChild<QLabel*>(item == 10 ? QStringLiteral("Label13") : QStringLiteral("Label%1").arg(item));
  }
  static QFrame* Swatch(frmColor* f, int item) { return f->findChild<QFrame*>(QStringLiteral("Picture%1").arg(item)); }
  static RisingScrollBar* Bar(frmColor* f, int channel) {
    return f->findChild<RisingScrollBar*>(QStringLiteral("VScroll%1").arg(channel + 1));
  }
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  static void Press(frmColor* f, const char* button) { Click(f->findChild<QPushButton*>(QString::fromLatin1(button))); }
  // Lets the window that closed itself go.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Drags the thumb of a bar with the mouse by `dy` pixels, checking the
  // swatch of `item` already follows before the button is let go.
  static void DragThumb(frmColor* f, int channel, int dy, int item) {
    QScrollBar* bar = Bar(f, channel);
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QPoint from = thumb.center();
    const Colour before = f->SwatchColour(item);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(bar, from + QPoint(0, dy / 2));
    EXPECT_NE(f->SwatchColour(item), before) << "the swatch waits for the release";
    QTest::mouseMove(bar, from + QPoint(0, dy));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, dy));
  }

  // Item `item` selected as the user sees it: its caption alone in italics,
  // its swatch alone with a border.
  static void ExpectSelected(frmColor* f, int item) {
    EXPECT_EQ(f->Selected(), item);
    for (int i = 1; i <= frmColor::kItems; ++i) {
      EXPECT_EQ(Caption(f, i)->font().italic(), i == item) << "caption of item " << i;
      EXPECT_EQ(Swatch(f, i)->frameShape() == QFrame::Box, i == item) << "swatch of item " << i;
    }
  }
  static Rgb3 Bars(frmColor* f) {
    auto v = f->BarValues();
    return {v[0], v[1], v[2]};
  }
};

TEST_F(ColourWindow, OpensWithTheSettingsInTheSwatchesAndTheTextColourSelected) {
  frmColor* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), "表示色の変更");
  ExpectSelected(f, 1);
  EXPECT_EQ(Bars(f), (Rgb3{0, 0, 0}));
  // The background swatch is at the top, the text colour below it.
  EXPECT_LT(Caption(f, 10)->y(), Caption(f, 1)->y());
  EXPECT_EQ(Swatch(f, 10)->y(), Caption(f, 10)->y());

  // A second menu choice brings the same window forward.
  w.Run("cntColor");
  EXPECT_EQ(w.findChildren<frmColor*>().size(), 1);
  Press(f, "Command2");
  Settle();

  for (int i = 1; i <= 10; ++i) s.IroSettei[i] = Distinct(i);
  f = Open();
  for (int item = 1; item <= frmColor::kItems; ++item)
    EXPECT_EQ(Split(f->SwatchColour(item)), Split(Distinct(IroIndex(item)))) << "item " << item;
  EXPECT_EQ(Bars(f), Split(Distinct(2)));
  EXPECT_EQ(Split(f->SwatchColour(1)), Split(Distinct(2))) << "selecting rewrote the swatch";
}

TEST_F(ColourWindow, ClickingACaptionOrSwatchSelectsAndTheBarsMixItsColour) {
  frmColor* f = Open();
  Click(Caption(f, 2));
  ExpectSelected(f, 2);
  EXPECT_EQ(Bars(f), (Rgb3{0, 0, 255}));
  EXPECT_EQ(Split(f->SwatchColour(1)), (Rgb3{0, 0, 0})) << "the text swatch keeps its colour";

  // Pulling the red thumb to the top, past its end.
  DragThumb(f, 0, -Bar(f, 0)->height(), 2);
  EXPECT_EQ(Bars(f), (Rgb3{255, 0, 255}));
  EXPECT_EQ(Split(f->SwatchColour(2)), (Rgb3{255, 0, 255}));

  // The swatch answers a click as its caption does; the bars then show the
  // newly selected colour and leave the map swatch as it was mixed.
  Click(Swatch(f, 6));
  ExpectSelected(f, 6);
  EXPECT_EQ(Bars(f), (Rgb3{255, 0, 0}));
  EXPECT_EQ(Split(f->SwatchColour(2)), (Rgb3{255, 0, 255}));
  Click(Caption(f, 10));
  ExpectSelected(f, 10);
  EXPECT_EQ(Bars(f), (Rgb3{255, 255, 255}));

  // Pulling a thumb down lowers the value; the arrow keys step it.
  DragThumb(f, 1, Bar(f, 1)->height() * 2, 10);
  EXPECT_EQ(Bars(f), (Rgb3{255, 0, 255}));
  Bar(f, 1)->setFocus();
  QTest::keyClick(Bar(f, 1), Qt::Key_Up);
  EXPECT_EQ(Split(f->SwatchColour(10)), (Rgb3{255, 1, 255}));
}

TEST_F(ColourWindow, InitialColoursResetTheSwatchesButNotTheBarsOrTheSelection) {
  for (int i = 1; i <= 10; ++i) s.IroSettei[i] = Distinct(i);
  const auto settings = s.IroSettei;
  frmColor* f = Open();
  Click(Caption(f, 2));
  const Rgb3 bars = Bars(f);
  ASSERT_EQ(bars, Split(Distinct(3)));

  Press(f, "Command3");
  for (int item = 1; item <= frmColor::kItems; ++item)
    EXPECT_EQ(f->SwatchColour(item), kDefaultColours[IroIndex(item)]) << "item " << item;
  EXPECT_EQ(Bars(f), bars);
  ExpectSelected(f, 2);
  EXPECT_EQ(s.IroSettei, settings);

  // The next move of a bar mixes the bars' values, not the default colour.
  Bar(f, 1)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(Split(f->SwatchColour(2)), (Rgb3{bars.r, bars.g + 1, bars.b}));
  EXPECT_EQ(f->SwatchColour(3), kDefaultColours[4]);
}

TEST_F(ColourWindow, CancelChangesNothingAndTheNextOpeningStartsFromTheSettings) {
  w.Run("cntTizu");
  const QImage drawn = w.canvas().Composed();
  const auto settings = s.IroSettei;
  frmColor* f = Open();
  Click(Caption(f, 2));
  DragThumb(f, 0, -Bar(f, 0)->height(), 2);
  Press(f, "Command3");
  Press(f, "Command2");
  Settle();
  EXPECT_EQ(w.findChild<frmColor*>(), nullptr);
  EXPECT_EQ(s.IroSettei, settings);
  EXPECT_EQ(w.canvas().Composed(), drawn);
  EXPECT_TRUE(ui.asked.empty());

  f = Open();
  ExpectSelected(f, 1);
  for (int item = 1; item <= frmColor::kItems; ++item)
    EXPECT_EQ(f->SwatchColour(item), settings[IroIndex(item)]) << "item " << item;
}

TEST_F(ColourWindow, OkMakesTheSwatchesTheSettingsAndTheMapsColours) {
  frmColor* f = Open();
  // Every item its own colour, set with the bars.
  for (int item = 1; item <= frmColor::kItems; ++item) {
    Click(Swatch(f, item));
    for (int channel = 0; channel < 3; ++channel) {
      const Colour c = Distinct(IroIndex(item));
      Bar(f, channel)->SetValue(std::array{RedOf(c), GreenOf(c), BlueOf(c)}[channel]);
    }
  }
  w.Run("cntTizu");
  Press(f, "Command1");
  Settle();

  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Split(s.IroSettei[i]), Split(Distinct(i))) << "IroSettei(" << i << ")";
  EXPECT_EQ(w.canvas().ForeColour(), Distinct(2));
  EXPECT_EQ(w.canvas().BackColour(), Distinct(1));
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Message);
  EXPECT_EQ(ui.asked[0].text, "色を変えましたので、画面を消去してもう一度描いて下さい。");
  EXPECT_EQ(ui.asked[0].title, "色の設定の確認");
  EXPECT_EQ(w.findChild<frmColor*>(), nullptr);

  QImage blank(w.canvas().Width(), w.canvas().Height(), QImage::Format_RGB32);
  blank.fill(ToQColor(Distinct(1)));
  EXPECT_EQ(w.canvas().Composed(), blank) << "the outline map drawn before OK is gone";

  // The next opening shows what OK kept.
  f = Open();
  for (int item = 1; item <= frmColor::kItems; ++item)
    EXPECT_EQ(f->SwatchColour(item), Distinct(IroIndex(item))) << "item " << item;
}

TEST_F(ColourWindow, OkWithoutChangesStillErasesTheDrawingButKeepsTheSatelliteImage) {
  QImage satellite(400, 400, QImage::Format_RGB32);
  satellite.fill(QColor(90, 90, 90));
  w.canvas().SetBackgroundPicture(satellite);
  const QImage undrawn = w.canvas().Composed();
  w.Run("cntTizu");
  ASSERT_NE(w.canvas().Composed(), undrawn);
  const auto settings = s.IroSettei;

  frmColor* f = Open();
  Press(f, "Command1");
  Settle();
  EXPECT_EQ(s.IroSettei, settings);
  EXPECT_TRUE(w.canvas().HasBackgroundPicture());
  EXPECT_EQ(w.canvas().Composed(), undrawn);
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(ColourWindow, TabWalksTheButtonsThenTheBarsThenTheText) {
  frmColor* f = Open();
  QWidget* expected[] = {f->findChild<QWidget*>("Command1"),
                         f->findChild<QWidget*>("Command2"),
                         f->findChild<QWidget*>("Command3"),
                         Bar(f, 0),
                         Bar(f, 1),
                         Bar(f, 2),
                         f->findChild<QWidget*>("Text1")};
  QWidget* at = expected[0];
  for (size_t i = 1; i < std::size(expected); ++i) {
    do at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus) && at != expected[0]);
    EXPECT_EQ(at, expected[i]) << "stop " << i << " is " << at->objectName().toStdString();
  }
}

}  // namespace
}  // namespace soraz
