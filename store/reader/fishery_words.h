// The words of the fishery bulletin (漁業気象), as tables: those that make
// the items (centres, fronts, isobars and the words that join them), those
// that tell what the store has no place for, those of a forecast, and the
// units of the numbers that are read and not used. A sentence becomes the
// list of its tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/reader/places.h"

namespace soraz::reader {

enum class Tok { Position, Pressure, Centre, Front, FromCentre, FromThere, AgainFromThere, Isobar, CentralPressure };

struct Token {
  Tok kind;
  Position position;
  int pressure = 0;
  std::string_view word;  // of a centre or a front: its kind
};

struct FisheryTokens {
  enum class Stop { None, ImpossiblePosition, OffMap };

  std::vector<Token> tokens;
  std::vector<std::string_view> unused;  // what the sentence tells that the store has no place for
  std::string unknown_number;            // the first number of no known unit, quoted with what follows
  bool forecast = false;
  Stop stop = Stop::None;  // a position that keeps the whole sentence out, where it was met

  bool Has(Tok kind) const;
};

FisheryTokens FisheryTokensOf(std::string_view sentence);

// Whether a sentence outside the fishery part speaks of its things.
bool HasFisheryWords(std::string_view sentence);

}  // namespace soraz::reader
