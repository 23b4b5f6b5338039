// The buddy check: every entered report held against the reports around it
// and against the isobars their pressures span, so that a misheard number or
// a wrong direction shows up before it bends the isobars. The check only
// points; it never changes the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/observation_store.h"

namespace soraz {

// Every limit of the check, in one place (the README lists them too). Map
// pixels are about 12 to 16 km; a grid step is 16 pixels.
struct BuddyCheckLimits {
  // Neighbours: the nearest reports within this many map pixels (ten grid
  // steps: the stations of western Japan reach those of Korea and the sea
  // beyond), at most kMaxNeighbours of them, and at least kMinNeighbours for
  // a report to be judged at all. Pressure varies smoothly enough over such
  // a reach for a 6.5 hPa limit.
  static constexpr double kNeighbourRadius = 160;
  static constexpr int kMaxNeighbours = 8;
  static constexpr int kMinNeighbours = 3;
  // The estimate of a value from its neighbours is a plane fitted to them
  // by weighted least squares (the weight falling with this power of the
  // distance), where their places spread both ways: the smaller spread at
  // least kPlaneSpread of the square of the total (a quarter of it for
  // places spread evenly round); else their weighted mean. The cube keeps
  // the plane to the nearest where the field bends (round the winter low a
  // plane weighted by the square stands a few hPa off the stations nearest
  // the centre, and its residuals hide a slip of 10): on the trials'
  // bulletins +10 hPa found 185 -> 192 of 240 and flipped temperatures
  // 224 -> 227 against the square, while the fourth power raises eight
  // times the findings in clean copies.
  static constexpr int kWeightPower = 3;
  static constexpr double kPlaneSpread = 0.02;
  // ...and where the report lies among them: within this many of their
  // spreads (squared, 1 for a report on the ring of places spread evenly
  // round it) from their weighted middle, an interpolation rather
  // than an extrapolation. For the slope a wind is held against, further:
  // a slope carries further than a value, and its own standard error
  // (kWindSlopeSigmas) keeps the worst extrapolations out.
  static constexpr double kPlaneReach = 2;
  static constexpr double kWindPlaneReach = 3;
  // The scatter a neighbourhood shows about its estimate is pooled with a
  // prior scatter worth this many neighbours, so that a few neighbours on a
  // near-perfect plane do not make the limit nothing. The prior: pressures
  // are read to 1 hPa and the field bends between reports a little more.
  static constexpr double kPriorWeight = 1;
  static constexpr double kPressureScatter = 1;
  // Where no trend is fitted, and for a centre, a pressure is flagged
  // further than kPressureLimit from its estimate and further than
  // kPressureSigmas times the estimate's own spread (its
  // neighbours' scatter and the fit's uncertainty at the report, which
  // grows at the edge of the network and where the field bends near a
  // centre or a front). 6.5 hPa and 3.5: with every report read 1 hPa off
  // at odds of one in three, the reports of the sample bulletins raise a
  // finding in fewer than 1 copy in 200 (a lower limit or fewer sigmas
  // raise many more), and a slip of 10 is found wherever the field is
  // known to better than 3.5 hPa.
  static constexpr double kPressureLimit = 6.5;
  static constexpr double kPressureSigmas = 3.5;
  // The evening's trend, taken out of every pressure before its
  // neighbours' plane is fitted: a plane over the map and a bowl (a dome)
  // round each of at most kTrendMaxCentres centres of the fishery
  // bulletin, of the width and shape that fit best, fitted where at least
  // kTrendSpareReports more pressures than terms stand. A value further
  // off it than kTrendSetAside robust standard deviations holds it up no
  // more (a slip bends no trend; a centre always holds its bowl up), and
  // kTrendRidge (in reports' worth) keeps a centre far from every report
  // from a bowl of its own: a ridge of 2 or a set-aside of 4 raises the
  // clean copies' findings of the trials from 4 to over 100 in 2,000.
  static constexpr int kTrendMaxCentres = 6;
  static constexpr int kTrendSpareReports = 10;
  static constexpr double kTrendSetAside = 3;
  static constexpr double kTrendRidge = 0.5;
  // What the trend leaves is flagged further than kTrendPressureLimit from
  // its neighbours' estimate and kTrendPressureSigmas times that
  // estimate's spread. Near a centre the trend takes the bend out of the
  // field, the spreads shrink and a slip of 10 stands out; at the network's
  // edge it carries the slope on. On the trials' ten bulletins (+10 hPa
  // slips found of 400, clean copies with a new finding of 2,000): 7.5 hPa
  // and 2.75 find 364 and raise 8; 7.5 and 3: 358, 4; 7.5 and 2.5: 364,
  // 64; 7 and 3: 363, 57; 8 and 3: 341, 0.
  static constexpr double kTrendPressureLimit = 7.5;
  static constexpr double kTrendPressureSigmas = 2.75;
  // A pressure closer to its estimate than kTrendPressureLimit, but further
  // than kWindEvidenceLimit and kTrendPressureSigmas spreads, is flagged
  // when two other witnesses agree. The plane of its neighbours' pressures
  // as they stand (no trend taken out) must find it off the same way,
  // beyond kWindEvidenceLimit and kPressureSigmas spreads: near a deep low
  // the trend's bowl may be of the wrong width. And the winds around it
  // must fit the field of the estimate better than the field of the value:
  // a slip of 10 hPa turns the isobars between the report and its
  // neighbours, and their winds blow along the isobars with the low on the
  // left (turned kWindTurn towards it). Each wind of force
  // kWindEvidenceForce or more within kWindNeighbourRadius counts as a von
  // Mises draw about the direction the plane of its own neighbours'
  // pressures gives it, of concentration kWindConcentration for a wind of
  // force kWindFullForce in a field of kWindMinGradient or more (less for a
  // lighter wind or a flatter field, whose direction says less); the log of
  // the ratio of their likelihoods under the two fields must reach
  // kWindLogLikelihoodRatio (the winds favour the estimate by a factor of
  // 1.6). On the trials' ten bulletins (+10 hPa slips found of 400, of them
  // on the six real ones of 240; clean copies with a new finding of 2,000):
  // without this 364, 211, 8; with it 368, 214, 8, the same for any limit
  // from 5 to 6 hPa and a ratio from 0.25 to 0.75, while 4.5 hPa raises 11
  // and a ratio of 0 raises 42. Either witness alone gains less or cries
  // wolf: the winds alone at 5 hPa and a ratio of 2 find 365 and raise 9,
  // at a ratio of 1 find 366 and raise 46; the plane as they stand alone at
  // 6.5 hPa finds 369 and raises 11 and three more findings in other
  // reports.
  static constexpr double kWindEvidenceLimit = 5.5;
  static constexpr int kWindEvidenceForce = 2;
  static constexpr int kWindFullForce = 4;
  static constexpr double kWindConcentration = 2;
  static constexpr double kWindLogLikelihoodRatio = 0.5;
  // Pressures outside this range were never observed at sea level.
  static constexpr int kLowestPressure = 870;
  static constexpr int kHighestPressure = 1085;
  // Temperature is judged against neighbours that share its climate where
  // three of them exist: within about 800 km (four grid steps) and within 3
  // degrees of latitude. Further, the winter interior of the continent is 20
  // degrees colder than the coast at the same latitude, and a subtropical
  // island 15 degrees warmer than the nearest stations to its north; where
  // no three such neighbours exist, the report is held against any within
  // the neighbours' reach, and the scatter of such a mixed neighbourhood
  // widens its limit.
  static constexpr double kTemperatureRadius = 64;
  static constexpr double kTemperatureLatitudes = 3;
  // Among comparable neighbours temperatures still differ by a few degrees
  // (sea and land, sunny and rainy sides of a range); a slip of a sign or a
  // digit is more than this, and more than kTemperatureSigmas times the
  // estimate's spread. The prior scatters, as for the pressure: 2.5 degrees
  // within one climate, 5 across climates.
  static constexpr double kTemperatureLimit = 10;
  static constexpr double kTemperatureSigmas = 3.5;
  static constexpr double kTemperatureScatter = 2.5;
  static constexpr double kFarTemperatureScatter = 5;
  // Against neighbours of other climates the limit is the 15 degrees a
  // subtropical island may stand above the stations north of it; a sign
  // slipped on a temperature of 8 degrees or more is still beyond it.
  static constexpr double kFarTemperatureLimit = 15;
  // Snow or sleet above this temperature is a slip of one of the two.
  static constexpr int kWarmestSnow = 8;
  // Winds of this force or more are held against the isobars.
  static constexpr int kWindMinForce = 3;
  // The wind crosses the isobars by this angle towards the low...
  static constexpr double kWindTurn = 30;
  // ...and is flagged when it blows more than this far from that direction:
  // five points of the compass. A wind turned round by a slip is off by six
  // points or more, while true winds in a moderate field cross the isobars
  // by up to four near coasts and mountains (sea breezes, channelling).
  static constexpr double kWindMaxAngle = 112.5;
  // In a flatter field than this (hPa per 100 pixels, about 4 hPa per
  // 1000 km) the geostrophic wind is under 4 m/s, less than a force-3 wind:
  // sea breezes, summer heat lows and the convergence at a front decide the
  // wind there, not the isobars.
  static constexpr double kWindMinGradient = 5.0;
  // The slope of the neighbours' plane must stand this many of its own
  // standard errors above nothing: at the edge of the network, with the
  // neighbours all on one side, and where they bend round a centre, the
  // plane's slope is not known and the wind is not judged. The allowed
  // angle widens by the slope's uncertainty in direction.
  static constexpr double kWindSlopeSigmas = 2.5;
  // The field tells a wind only where reports hold it up on every side:
  // reports with a pressure within kWindSupportRadius (four grid steps), and
  // no gap wider than kWindMaxGap degrees between them as seen from the
  // report, i.e. not all of them on one side. At the edge of the network
  // the plane's slope is the extrapolation's.
  static constexpr double kWindSupportRadius = 64;
  static constexpr double kWindMaxGap = 180;
  // The winds around a report tell too: those within kWindNeighbourRadius
  // (six grid steps, so that an island has some), on its side of every
  // front, weighted by force and nearness, when at least
  // kMinNeighbours blow and the length of their mean unit vector is at
  // least kWindAgreement (they blow within about 60 degrees of each other).
  static constexpr double kWindNeighbourRadius = 96;
  static constexpr double kWindAgreement = 0.5;
  // Where both the isobars and the winds around can tell, a wind is flagged
  // more than kWindMaxAngleWithNeighbours from the isobars and more than
  // kWindNeighbourAngle from the winds around: a wind turned round is off
  // from both by far more, while a true wind off from the isobars blows as
  // its neighbours do. Where only the winds around can tell, more than
  // kWindNeighbourOnlyAngle from them.
  static constexpr double kWindMaxAngleWithNeighbours = 90;
  static constexpr double kWindNeighbourAngle = 112.5;
  static constexpr double kWindNeighbourOnlyAngle = 120;
  // The wind turns at a front within a few tens of kilometres, while the
  // field, one value per grid step, turns over a step or more: a wind
  // within a grid step of a front of the fishery bulletin is held against
  // the winds on its own side of it only, not against the isobars.
  static constexpr double kWindFrontDistance = 16;
  // Round a low's centre the wind turns through every direction within a
  // grid step, and neither a plane nor the winds a step away tell it: a
  // wind within this many pixels of a low's centre is not judged.
  static constexpr double kWindCentreDistance = 16;
  // A summit's temperature says nothing about the lowlands around it, nor
  // theirs about it; its wind blows above the surface isobars.
  static constexpr std::string_view kMountainStations[] = {"富士山"};
};

enum class ReportKind { Station, Ship, Fishery };

enum class FindingKind {
  Pressure,       // off from its neighbours
  Shorthand,      // a two-digit pressure read as 10xx where 9xx fits (or the reverse)
  PressureRange,  // outside the pressures ever observed
  Wind,           // against the isobars
  Temperature,    // off from its neighbours
  Contradiction,  // snow or sleet in the warm
  NotJudged,      // no comparable neighbours: one finding names each such report once
};

struct Finding {
  FindingKind kind;
  ReportKind report = ReportKind::Station;
  int index = -1;        // row in its entry window; -1 for NotJudged
  std::string what;      // 気圧, 風向, 気温, 天気, 点検せず
  std::string name;      // the station, or the ship's or item's kind and position
  std::string value;     // as entered
  std::string expected;  // what the neighbours or the isobars suggest
  std::string reason;
};

// Checks the current observations; stations first, then ships, then the
// fishery items, each in entry order.
std::vector<Finding> BuddyCheck(const ObservationStore& store);

// One line per finding: what, name, value, expected, reason, separated by
// tabs, each line ending in "\n".
std::string FormatFindings(const std::vector<Finding>& findings);

// The list as the desktop window and the page both show it: its columns,
// the line above it, and a note (点検せず) as one line across the columns
// (a list of names in the name column would push the others out).
inline constexpr std::string_view kFindingColumns[] = {"項目", "報告", "入力", "周囲から", "理由"};
std::string FindingsSummary(const std::vector<Finding>& findings);
std::string NoteLine(const Finding& note);

}  // namespace soraz
