// The picture on a Qt image: the window's own picture area canvas.
#pragma once

#include "render/picture.h"

namespace soraz {

// Needs a QGuiApplication (for the fonts).
std::unique_ptr<Picture> MakeQtPicture();

}  // namespace soraz
