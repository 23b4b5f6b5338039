#include "engine/correction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/isobars.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

// The map ends here; the picture area is larger than the map.
constexpr int kMapEdge = 400;

// Nearest node along one axis, or -1 when it lies outside the grid.
int NearestNode(int pixel, int32_t spacing, int32_t last_node) {
  if (spacing <= 0) return -1;
  const double node = std::floor(static_cast<double>(pixel) / spacing + 0.5);
  const int last = std::min<int32_t>(last_node, kGridTable - 1);
  return node >= 0 && node <= last ? static_cast<int>(node) : -1;
}

}  // namespace

std::optional<int32_t> CorrectAtPoint(ObservationStore& store, Canvas& canvas, char mode, bool left_button, int x,
                                      int y) {
  if (x > kMapEdge || y > kMapEdge) return std::nullopt;
  const int i = NearestNode(x, store.GridDX, store.GridNX);
  const int j = NearestNode(y, store.GridDY, store.GridNY);
  if (i < 0 || j < 0) return std::nullopt;

  int32_t& node = store.KiatuGrid[i][j];
  if (mode == '+' || mode == '-') {
    const int64_t step = left_button ? int64_t{2} * store.KiatuScale : RoundHalfEven(0.5 * store.KiatuScale);
    // Held at the 32-bit range however often the same node is pressed.
    const int64_t value = int64_t{node} + (mode == '+' ? step : -step);
    node = static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    RedrawIsobarsAround(store, canvas, i, j);
  }
  return node;
}

void RedrawMapAndIsobars(const ObservationStore& store, Canvas& canvas) {
  ClearMap(canvas);
  DrawMap(store, canvas);
  DrawIsobarsAtInterval(store, canvas);
}

}  // namespace soraz
