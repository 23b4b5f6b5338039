#include "ui/window_place.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <array>

namespace soraz {

namespace {

constexpr const char* kPlaced = "sorazPlacedBeside";

}  // namespace

void PlaceBesideOnce(QWidget* window, const QWidget* map_window, Beside preferred) {
  if (window->property(kPlaced).toBool()) return;
  window->setProperty(kPlaced, true);
  const QScreen* screen = map_window->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QRect map = map_window->frameGeometry();
  // A window not shown yet has no frame; it will get the map window's.
  const QSize frame = map_window->frameGeometry().size() - map_window->geometry().size();
  const QSize size = window->size() + frame;
  const QRect right(QPoint(map.right() + 1, map.top()), size);
  const QRect below(QPoint(map.left(), map.bottom() + 1), size);
  const std::array<QRect, 2> places =
      preferred == Beside::Right ? std::array<QRect, 2>{right, below} : std::array<QRect, 2>{below, right};
  for (const QRect& place : places) {
    if (room.contains(place)) {
      window->move(place.topLeft());
      return;
    }
  }
}

}  // namespace soraz
