// The sentences of the fishery bulletin made into the rows of the fishery
// window, as the user would have typed them while listening: the centres
// with their pressures, the points of each front (with the row of the
// marker button where the bulletin says "中心から" or "そこから"), the
// points of an isobar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_text.h"
#include "store/reader/fishery_words.h"
#include "store/reader/wording.h"

namespace soraz::reader {

class FisheryReader {
 public:
  FisheryReader(BulletinText& out, SentenceReview& review) : out_(out), review_(review) {}

  // One sentence; a sentence is used whole or not at all, and one that
  // fails leaves nothing to refer to for the next.
  void Read(std::string_view sentence);

 private:
  struct Point {
    int32_t latitude, longitude;
  };
  struct Chain {
    std::string kind;
    std::vector<Point> points;
    std::string_view anchor;  // marker word when it starts at an anchor
  };
  // The fronts of a sentence as its tokens are taken in turn.
  struct Fronts {
    std::vector<Chain> chains;
    std::optional<Point> anchor;
    std::string_view anchor_word;
    std::vector<Point> lead;  // points of the first front, read before its name
  };
  // What the sentences before this one left to refer to: the centre that
  // "中心から" and "中心気圧は" mean, the first and last point of the last
  // front ("また、そこから" and "そこから").
  struct State {
    int last_centre = -1;
    std::optional<Point> last_front_start, last_front_end;
  };
  // The tokens before the first front or marker word.
  struct Head {
    std::vector<const Token*> centres, positions, pressures;
    bool central_pressure = false;
  };

  bool KeptOut(const FisheryTokens& t);
  void Tell(const FisheryTokens& t, std::size_t added);

  // Each turns tokens into items; the problem in words, empty when it did.
  std::string Interpret(const std::vector<Token>& tokens);
  static Head HeadOf(std::vector<Token>::const_iterator begin, std::vector<Token>::const_iterator end);
  std::string Centres(const Head& head);
  std::string CentralPressure(const Head& head);
  std::string FrontsOf(const std::vector<Token>& tail, std::vector<Point> lead);
  std::string FrontStep(Fronts& f, const Token& t);
  std::string AnchorAtFront(Fronts& f, bool again);
  void AddFronts(const std::vector<Chain>& chains);
  std::string Isobar(const std::vector<Token>& tokens);

  Point PointOf(const Position& p);
  bool CentreKnown() const;
  bool MarkerFits(std::string_view marker, const BulletinItem& item) const;

  BulletinText& out_;
  SentenceReview& review_;
  State state_;
  std::optional<std::string> central_pressure_;  // the words for a "中心気圧は…" sentence used
};

}  // namespace soraz::reader
