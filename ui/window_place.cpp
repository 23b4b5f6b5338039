/*
 * Picks the position of an owned window by trying a grid of candidate corners, scoring what each
 * would hide and keeping the lowest score. PlaceBesideOnce and PlaceBesideMap run the search at
 * the first opening; KeepBesideMap runs it again for windows the map has come to touch or that
 * leave the screen. They share two dynamic properties on each window: one marks it as placed,
 * which makes it an obstacle in later searches, the other remembers its preferred side. Sizes
 * include the decoration, because moving a window sets the corner of its frame.
 */
#include "ui/window_place.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace soraz {

namespace {

constexpr const char* kPlaced = "sorazPlacedBeside";
constexpr const char* kPreferred = "sorazPreferredSide";

qint64 Covered(const QRect& a, const QRect& b) {
  const QRect i = a.intersected(b);
  return i.isEmpty() ? 0 : qint64{i.width()} * i.height();
}

// Pixels between two rectangles; 0 when they touch or overlap.
double Gap(const QRect& a, const QRect& b) {
  // QRect::right() is the last pixel inside, hence the further 1: a map ending at 99 and a place
  // starting at 100 are 100 - 99 - 1 = 0 pixels apart.
  const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
  const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
  return std::hypot(dx, dy);
}

// How much of the place's side lies along the map's edge (0 to 1000): a
// window beside the map rather than at its corner.
int Alongside(const QRect& place, const QRect& map) {
  const int across_x = std::min(place.right(), map.right()) - std::max(place.left(), map.left()) + 1;
  const int across_y = std::min(place.bottom(), map.bottom()) - std::max(place.top(), map.top()) + 1;
  const bool left_or_right = place.left() == map.right() + 1 || place.right() + 1 == map.left();
  const bool above_or_below = place.top() == map.bottom() + 1 || place.bottom() + 1 == map.top();
  int along = 0;
  // A place 400 high with 300 of its rows beside the map scores 1000 * 300 / 400 = 750; one
  // meeting the map only at a corner scores 0.
  if (left_or_right && across_y > 0) along = std::max(along, 1000 * across_y / place.height());
  if (above_or_below && across_x > 0) along = std::max(along, 1000 * across_x / place.width());
  return along;
}

// Lower is better. A place both right of and below the map counts as the preferred side, which is
// tested first; a place that is neither ranks 2.
int SideRank(const QRect& place, const QRect& map, Beside preferred) {
  const bool right = place.left() > map.right();
  const bool below = place.top() > map.bottom();
  if (preferred == Beside::Right) return right ? 0 : below ? 1 : 2;
  return below ? 0 : right ? 1 : 2;
}

// A window larger than the room gives high < low, for which std::clamp is undefined. The low edge
// then wins, which keeps the window's top left corner on the screen.
int Clamp(int v, int low, int high) { return high < low ? low : std::clamp(v, low, high); }

// The window with its decoration as the window system has it now. The
// widget's own figure is kept from the moment it was first shown, which
// can be before the window manager had framed it; the window's is asked
// afresh.
QRect FrameGeometry(const QWidget* w) {
  const QWindow* window = w->windowHandle();
  return window && w->isVisible() ? window->frameGeometry() : w->frameGeometry();
}

// A window not shown yet has no frame of its own; it will get one like the
// map window's.
QRect FrameOf(const QWidget* w, const QSize& frame) {
  QRect f = FrameGeometry(w);
  if (f.size() == w->size()) f.setSize(w->size() + frame);
  return f;
}

// The map's title bar: what the listener moves and raises it by.
int TitleHeight(const QWidget* map_window) {
  const QWindow* window = map_window->windowHandle();
  return window ? window->frameMargins().top() : 0;
}

QSize FrameMargins(const QWidget* map_window) {
  const QWindow* window = map_window->windowHandle();
  if (!window) return {};
  const QMargins m = window->frameMargins();
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The other windows of the map window that were placed beside it.
Beside PreferredOf(const QWidget* w) {
  // A missing property reads as 0, so a window without one counts as Beside::Right.
  return w->property(kPreferred).toInt() == static_cast<int>(Beside::Below) ? Beside::Below : Beside::Right;
}

// The obstacles for placing one window: the map window's direct child windows marked as placed,
// hidden ones included, but not `except`, which would otherwise be in its own way. Only windows
// that prefer Below are marked alike, and only when `side` is Below too.
std::vector<TakenPlace> TakenBesides(const QWidget* map_window, const QWidget* except, const QSize& frame,
                                     Beside side) {
  std::vector<TakenPlace> taken;
  for (const QWidget* w : map_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == except || !w->isWindow() || !w->property(kPlaced).toBool()) continue;
    taken.push_back({FrameOf(w, frame), w->isVisible(), side == Beside::Below && PreferredOf(w) == side});
  }
  return taken;
}

}  // namespace

void MakeOwned(QWidget* window) {
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | kOwnedWindowType);
}

Hidden HiddenBy(const QRect& place, const QRect& map, int map_title, const std::vector<TakenPlace>& taken) {
  // The title strip is part of the map's frame, so covering it counts under both title and map. A
  // map_title of 0 makes an empty strip, which hides nothing.
  Hidden hidden{Covered(place, QRect(map.left(), map.top(), map.width(), map_title)), 0, 0, 2 * Covered(place, map), 0};
  // Overlaps are added up window by window, so a spot lying over two windows counts twice.
  for (const TakenPlace& t : taken)
    (t.shown ? (t.alike ? hidden.alike : hidden.shown) : hidden.placed) += Covered(place, t.frame);
  return hidden;
}

QPoint PlaceBeside(const QRect& room, const QRect& map, const QSize& size, const std::vector<TakenPlace>& taken,
                   Beside preferred, int map_title) {
  const int w = size.width(), h = size.height();
  // Left edges beside the map, in line with its edges, and at the room's edges. For a map from 100
  // to 899 and w = 300 the first four are 900, -200, 100 and 600. Each is tried with every top
  // edge in ys.
  std::vector<int> xs = {map.right() + 1,     map.left() - w, map.left(),
                         map.right() + 1 - w, room.left(),    room.right() + 1 - w};
  std::vector<int> ys = {map.top(),  map.bottom() + 1,     map.top() - h, map.bottom() + 1 - h,
                         room.top(), room.bottom() + 1 - h};
  for (const TakenPlace& t : taken) {
    xs.insert(xs.end(), {t.frame.right() + 1, t.frame.left() - w, t.frame.left()});
    ys.insert(ys.end(), {t.frame.bottom() + 1, t.frame.top() - h, t.frame.top()});
  }
  using Score = std::tuple<qint64, qint64, qint64, qint64, double, int, int, int>;
  Score best{};
  QPoint best_place = room.topLeft();
  bool first = true;
  for (int x0 : xs) {
    for (int y0 : ys) {
      const QRect place(Clamp(x0, room.left(), room.right() + 1 - w), Clamp(y0, room.top(), room.bottom() + 1 - h), w,
                        h);
      // Scored after clamping, which can push a candidate back over the map: the -200 above
      // becomes 0 in a room starting at 0 and then covers 200 columns of the map.
      const Hidden hidden = HiddenBy(place, map, map_title, taken);
      // Tuples compare from the front, so an entry matters only when all before it are equal.
      // Alongside is negated because more of it is better while the lowest score wins.
      const Score score{hidden.title,
                        hidden.alike,
                        hidden.Weighed(),
                        hidden.placed,
                        Gap(place, map),
                        -Alongside(place, map),
                        SideRank(place, map, preferred),
                        std::abs(place.left() - map.left()) + std::abs(place.top() - map.top())};
      // With equal scores the earlier candidate stays, so the order of xs and ys decides the last
      // ties.
      if (first || score < best) {
        best = score;
        best_place = place.topLeft();
        first = false;
      }
    }
  }
  return best_place;
}

void PlaceBesideOnce(QWidget* window, const QWidget* map_window, Beside preferred) {
  if (window->property(kPlaced).toBool()) return;
  const QScreen* screen = map_window->screen();
  // Returning before the mark is set gives the window another try at its next opening.
  if (!screen) return;
  const QSize frame = FrameMargins(map_window);
  const QPoint place =
      PlaceBeside(screen->availableGeometry(), FrameGeometry(map_window), window->size() + frame,
                  TakenBesides(map_window, window, frame, preferred), preferred, TitleHeight(map_window));
  window->setProperty(kPlaced, true);
  window->setProperty(kPreferred, static_cast<int>(preferred));
  window->move(place);
}

void PlaceBesideMap(QWidget& dialog) {
  QWidget* map = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  while (map && map->parentWidget()) map = map->parentWidget()->window();
  if (!map || !map->isVisible()) return;
  // The search needs the dialog's final size, and before the first showing its layout may not have
  // set it yet.
  dialog.adjustSize();
  PlaceBesideOnce(&dialog, map, Beside::Right);
}

void KeepBesideMap(const QWidget* map_window) {
  const QScreen* screen = map_window->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QRect map = FrameGeometry(map_window);
  const QSize frame = FrameMargins(map_window);
  for (QWidget* w : map_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow() || !w->isVisible() || !w->property(kPlaced).toBool()) continue;
    const QRect now = FrameOf(w, frame);
    if (!now.intersects(map) && room.contains(now)) continue;
    const std::vector<TakenPlace> taken = TakenBesides(map_window, w, frame, PreferredOf(w));
    const int title = TitleHeight(map_window);
    // A window partly outside the room takes this place in any case; the comparison below can hold
    // back only one that is wholly inside.
    const QPoint place = PlaceBeside(room, map, now.size(), taken, PreferredOf(w), title);
    // Only a better place: where it would hide as much, a window the user
    // moved stays where it is.
    if (room.contains(now) &&
        !(HiddenBy(QRect(place, now.size()), map, title, taken).Less(HiddenBy(now, map, title, taken))))
      continue;
    w->move(place);
  }
}

}  // namespace soraz
