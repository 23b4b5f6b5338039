/*
 * Projects map positions and their pressures onto a flat picture and draws the pressure grid as a
 * wire surface. Draw3DView passes the ends of its lines through View, which supplies the store's
 * pressure scale to ViewY. Frame lines go first and the surface last, with no removal of hidden
 * lines.
 */
#include "engine/view3d.h"

namespace soraz {

namespace {
// The base box stands at 1013 hPa.
constexpr float kStandardHpa = 1013;
}  // namespace

// Each step down the map shifts left by half: (0, 0) lands at 200, (0, 399) at 0.5 and (399, 0) at
// 599.
float ViewX(float x, float y, float) { return x - y / 2 + 200; }

float ViewY(float x, float y, float p, int32_t scale) {
  (void)x;
  // Six pixels per hPa above 850, so 1013 hPa gives 978 and, at y = 0, a screen y of 62.
  const float height = (p / static_cast<float>(scale) - 850) * 6;
  return 1040 + 2 * y / 3 - height;
}

ViewPoint View(const ObservationStore& store, float x, float y, float p) {
  return {ViewX(x, y, p), ViewY(x, y, p, store.KiatuScale)};
}

void Draw3DView(const ObservationStore& store, Canvas& canvas) {
  const float bx = static_cast<float>(store.GridDX);
  const float by = static_cast<float>(store.GridDY);
  // In the grid's scaled units, because ViewY divides by the scale again.
  const float z0 = kStandardHpa * store.KiatuScale;
  const Colour frame = store.IroSettei[3];
  const Colour surface = store.IroSettei[4];
  auto line = [&](ViewPoint a, ViewPoint b, Colour c) { canvas.Line(a.x, a.y, b.x, b.y, c); };
  auto at = [&](float x, float y, float p) { return View(store, x, y, p); };
  const int nx = store.GridNX, ny = store.GridNY;
  const auto& g = store.KiatuGrid;

  // Base box.
  line(at(bx, by, z0), at(399 - bx, by, z0), frame);
  line(at(399 - bx, by, z0), at(399 - bx, 399 - by, z0), frame);
  line(at(399 - bx, 399 - by, z0), at(bx, 399 - by, z0), frame);
  line(at(bx, by, z0), at(bx, 399 - by, z0), frame);

  // Corner posts up (or down) to the surface.
  line(at(bx, by, z0), at(bx, by, static_cast<float>(g[1][1])), frame);
  line(at(399 - bx, by, z0), at(399 - bx, by, static_cast<float>(g[nx - 1][1])), frame);
  line(at(399 - bx, 399 - by, z0), at(399 - bx, 399 - by, static_cast<float>(g[nx - 1][ny - 1])), frame);
  line(at(bx, 399 - by, z0), at(bx, 399 - by, static_cast<float>(g[1][ny - 1])), frame);

  // The map outline on the floor.
  for (int i = 0; i < kOutlinePoints; ++i) {
    const MapPoint& p = store.TizuSen[i];
    // The last pass reads TizuSen[kOutlinePoints], so the table needs one point more than the loop
    // count.
    const MapPoint& q = store.TizuSen[i + 1];
    // A point with a zero or negative coordinate breaks the outline, dropping the segments on both
    // sides of it.
    if (p.x > 0 && p.y > 0 && q.x > 0 && q.y > 0) line(at(p.x, p.y, z0), at(q.x, q.y, z0), frame);
  }

  // The surface over the inner nodes 1..24; the border nodes are left out.
  auto node = [&](int ix, int iy) {
    return at(static_cast<float>(store.GridDX * ix), static_cast<float>(store.GridDY * iy),
              static_cast<float>(g[ix][iy]));
  };
  // ix stops at nx - 2 because each segment reaches on to node ix + 1.
  for (int iy = 1; iy <= ny - 1; ++iy)
    for (int ix = 1; ix <= nx - 2; ++ix) line(node(ix, iy), node(ix + 1, iy), surface);
  for (int ix = 1; ix <= nx - 1; ++ix)
    for (int iy = 1; iy <= ny - 2; ++iy) line(node(ix, iy), node(ix, iy + 1), surface);
}

}  // namespace soraz
