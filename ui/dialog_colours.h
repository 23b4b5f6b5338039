// Back colours of the file dialog, one for each kind of use, so that the
// person sees at a glance whether the dialog reads, saves or deletes.
#pragma once

#include "store/observation_store.h"

namespace soraz {

// Reading observation and isobar files: light blue.
inline constexpr Colour kReadDialogColour = Rgb(192, 192, 255);
// Saving any file: light pink.
inline constexpr Colour kSaveDialogColour = Rgb(255, 192, 192);
// Deleting files, and reading satellite pictures: light violet.
inline constexpr Colour kDeleteDialogColour = Rgb(255, 192, 255);

}  // namespace soraz
