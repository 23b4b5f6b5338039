// The ten drawing colours as one line of text, the form soraz-render's
// --colours and the page's colour settings share: "#RRGGBB" for each of
// IroSettei(1..10) in the window's order (background, text, map outline,
// isobars, weather symbols, wind symbols, warm, cold, stationary and
// occluded fronts), separated by commas.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "store/observation_store.h"

namespace soraz {

inline constexpr int kColourCount = 10;

// IroSettei from the text; nullopt with `message` set when it is not ten
// colours of that form (nothing is guessed from a part of it).
std::optional<std::array<Colour, 11>> ParseColourList(std::string_view text, std::string& message);

// The text ParseColourList reads back to the same colours; entry 0 is not
// written.
std::string ColourListText(const std::array<Colour, 11>& colours);

}  // namespace soraz
