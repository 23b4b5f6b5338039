// What the correction window and the file list window share: placing
// controls by their design rectangles (twips, 15 to a pixel), their colours,
// and the window frame of a tool window.
#pragma once

#include <QPalette>
#include <QWidget>
#include <initializer_list>

#include "store/observation_store.h"

class QPushButton;

namespace soraz {

inline constexpr Colour kButtonGrey = Rgb(192, 192, 192);

struct Rect {
  int left, top, width, height;  // twips
};

// A fixed-size top-level window at its design place: fixed border, a
// caption bar without control menu (and so without buttons), never ending
// the program when it closes.
void SetUpToolWindow(QWidget* window, const char* name, const char* caption, Rect rect, Colour back, Colour fore);

void Place(QWidget* w, const char* name, Rect rect);
void SetColours(QWidget* w, QPalette::ColorRole back_role, Colour back, QPalette::ColorRole fore_role, Colour fore);
QPushButton* AddButton(QWidget* window, const char* name, const char* caption, Rect rect);

// Tab order among the named children, in this order.
void SetTabOrder(QWidget* window, std::initializer_list<const char*> names);

}  // namespace soraz
