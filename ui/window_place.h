// The windows the map window opens: owned by it, so the window manager keeps
// them above it and with it, and placed beside it, not over it, where the
// screen has room for them at their own size.
#pragma once

#include <QtCore/qnamespace.h>

#include <QRect>
#include <tuple>
#include <vector>

class QWidget;

namespace soraz {

// The window type of every window the map window owns. On X11 Qt sets
// WM_TRANSIENT_FOR only for windows of a dialog or tool type (a transient
// parent on a plain window is not passed on), and only then does the window
// manager keep the window above the map, leave it out of the task list and
// minimise it with the map; Wayland's xdg parent follows the transient parent
// of any type. Dialog rather than Tool: the map's window shortcuts (Ctrl+C
// copies the map) stay in the map window instead of following the focus into
// a tool window.
inline constexpr Qt::WindowType kOwnedWindowType = Qt::Dialog;

// Gives a window of the map window the owned type, keeping its title bar's
// hints: for a window built as a plain one.
void MakeOwned(QWidget* window);

enum class Beside { Right, Below };

// Another window the new one should not cover, and whether it is shown.
struct TakenPlace {
  QRect frame;
  bool shown;
  bool alike = false;  // opened on the same side of the map: of the same kind
};

// What a place hides: first the map's title bar (`map_title` high at the
// top of its frame), which must stay free to move and raise the map by; then
// the shown windows of its own kind (entry windows are typed into one after
// the other, and one half under another takes the keys unseen, where the map
// under a window is only hidden until the window is moved); then the map
// (counted twice) and the other windows shown; then the windows only placed.
struct Hidden {
  qint64 title, alike, shown, map, placed;
  qint64 Weighed() const { return map + shown; }
  bool Less(const Hidden& o) const {
    return std::tuple(title, alike, Weighed(), placed) < std::tuple(o.title, o.alike, o.Weighed(), o.placed);
  }
};
Hidden HiddenBy(const QRect& place, const QRect& map, int map_title, const std::vector<TakenPlace>& taken);

// Where a window with frame size `size` goes: the place inside `room` that
// hides least (as above) of the map window's frame `map` and the other
// windows, then lies nearest the map and most along its edge (beside it, not
// at its corner), on the preferred side first. Places beside the map and
// beside each taken window are tried, so windows opened one after the other
// line up side by side or in a column.
QPoint PlaceBeside(const QRect& room, const QRect& map, const QSize& size, const std::vector<TakenPlace>& taken,
                   Beside preferred, int map_title = 0);

// Moves `window` (owned by `map_window`) beside the map window the first time
// it is opened, clear of the other owned windows placed before it. Later
// openings leave it where the user put it. The size never changes.
void PlaceBesideOnce(QWidget* window, const QWidget* map_window, Beside preferred);

// A dialog of one of the program's windows, put beside the map window (the
// window at the top of its owners) where the screen has room for it, as
// the map's own windows are, instead of over the map at the screen's
// centre. A window without an owner stays where it is.
void PlaceBesideMap(QWidget& dialog);

// After the map window grew: every shown owned window that it now covers, or
// that lies partly off the screen, moves to the best place beside it again.
void KeepBesideMap(const QWidget* map_window);

}  // namespace soraz
