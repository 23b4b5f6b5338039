// Where the windows of the map open, as rectangles: beside the map and clear
// of each other where the screen has room, spread out where it has none.
#include "ui/window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soraz {
namespace {

// The map window's frame at its design place, with openbox's decoration.
const QRect kMap(4, 29, 637, 469);
// Entry windows and the correction window with their frames.
const QSize kEntry(636, 400), kCorrection(154, 345);

std::string Describe(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// Opens the windows one after the other, as the menu does.
std::vector<QRect> OpenInTurn(const QRect& room, const QRect& map, const std::vector<std::pair<QSize, Beside>>& order,
                              int map_title = 0) {
  std::vector<TakenPlace> taken;
  std::vector<QRect> placed;
  for (const auto& [size, side] : order) {
    const QRect r(PlaceBeside(room, map, size, taken, side, map_title), size);
    placed.push_back(r);
    taken.push_back({r, true, side == Beside::Below});
  }
  return placed;
}

bool Touch(const QRect& a, const QRect& b) { return !a.intersects(b) && a.adjusted(-1, -1, 1, 1).intersects(b); }

TEST(WindowPlace, TheEntryWindowsLineUpBesideTheMapNeverOneOverAnother) {
  for (const QRect& room : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1280, 1024)}) {
    SCOPED_TRACE(Describe(room));
    const std::vector<QRect> placed =
        OpenInTurn(room, kMap, {{kEntry, Beside::Below}, {kEntry, Beside::Below}, {kEntry, Beside::Below}});
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(Describe(placed[i]));
      EXPECT_TRUE(room.contains(placed[i]));
      EXPECT_FALSE(placed[i].intersects(kMap));
      bool beside = Touch(placed[i], kMap);
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(placed[i].intersects(placed[j])) << Describe(placed[j]);
        beside = beside || Touch(placed[i], placed[j]);
      }
      EXPECT_TRUE(beside) << "neither beside the map nor beside a window opened before";
    }
    // The first below the map, the second to its right: both beside it.
    EXPECT_EQ(placed[0].topLeft(), QPoint(kMap.left(), kMap.bottom() + 1));
    EXPECT_EQ(placed[1].topLeft(), QPoint(kMap.right() + 1, kMap.top()));
  }
}

TEST(WindowPlace, AToolWindowGoesToTheRightOfTheMapAndToItsSideNotItsCorner) {
  const QRect room(0, 0, 1920, 1080);
  EXPECT_EQ(PlaceBeside(room, kMap, kCorrection, {}, Beside::Right), QPoint(kMap.right() + 1, kMap.top()));
  // With the right side taken by a shown window, the next place along the
  // map's edge, not the corner below and to the right.
  const QRect taken(kMap.right() + 1, kMap.top(), 636, 400);
  const QRect r(PlaceBeside(room, kMap, kCorrection, {{taken, true}}, Beside::Right), kCorrection);
  EXPECT_FALSE(r.intersects(taken));
  EXPECT_FALSE(r.intersects(kMap));
  EXPECT_TRUE(Touch(r, kMap)) << Describe(r);
  EXPECT_FALSE(r.left() > kMap.right() && r.top() > kMap.bottom()) << Describe(r);
}

TEST(WindowPlace, WithoutRoomTheWindowsSpreadInsteadOfPilingUp) {
  // A map at 150 % on a small screen: nothing fits beside it.
  const QRect room(0, 0, 1280, 1024), large(4, 29, 957, 675);
  const std::vector<QRect> placed =
      OpenInTurn(room, large, {{kEntry, Beside::Below}, {kEntry, Beside::Below}, {kEntry, Beside::Below}});
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(room.contains(placed[i])) << Describe(placed[i]);
    for (std::size_t j = 0; j < i; ++j) {
      const QRect both = placed[i].intersected(placed[j]);
      EXPECT_LT(both.width() * both.height(), kEntry.width() * kEntry.height() / 2)
          << Describe(placed[i]) << " over " << Describe(placed[j]);
    }
  }
}

TEST(WindowPlace, ALargeMapIsCoveredRatherThanAWindowOrTheMapsTitleBar) {
  // The map at 150 % and 200 % with openbox's title bar: beside it there is
  // room for two entry windows at most, not three.
  constexpr int kTitle = 25;
  // The frames measured under openbox at 1920x1080 and 1280x1024.
  const QRect at150(4, 29, 955, 682), at200(4, 29, 1272, 894);
  const struct {
    QRect room, map;
  } cases[] = {{QRect(0, 0, 1920, 1080), at150},
               {QRect(0, 0, 1920, 1080), at200},
               {QRect(0, 0, 1280, 1024), at150},
               {QRect(0, 0, 1280, 1024), at200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.room) + ", the map at " + Describe(c.map));
    const QRect title(c.map.left(), c.map.top(), c.map.width(), kTitle);
    const std::vector<QRect> placed =
        OpenInTurn(c.room, c.map, {{kEntry, Beside::Below}, {kEntry, Beside::Below}, {kEntry, Beside::Below}}, kTitle);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(Describe(placed[i]));
      EXPECT_TRUE(c.room.contains(placed[i]));
      EXPECT_FALSE(placed[i].intersects(title)) << "over the map's title bar";
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(placed[i].intersects(placed[j])) << Describe(placed[j]);
    }
  }
}

}  // namespace
}  // namespace soraz
