// Where the windows the map window opens appear: beside the map, not over
// it, where the screen has room for them at their own size.
#pragma once

class QWidget;

namespace soraz {

enum class Beside { Right, Below };

// Moves `window` next to `map_window` the first time it is opened: to the
// preferred side when the screen has room there, else to the other side,
// else it stays at its design place. Later openings leave it where the user
// put it. The size never changes.
void PlaceBesideOnce(QWidget* window, const QWidget* map_window, Beside preferred);

}  // namespace soraz
