// Window layouts are designed in twips, 15 to a pixel on the screens the
// program was laid out for.
#pragma once

#include <QWidget>

namespace soraz {

constexpr int Px(int twips) { return twips / 15; }

// A control at its design rectangle.
inline void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace soraz
