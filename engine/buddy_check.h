// The buddy check: every entered report held against the reports around it
// and against the field computed from them all, so that a misheard number or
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
  // a reach for a 6 hPa limit.
  static constexpr double kNeighbourRadius = 160;
  static constexpr int kMaxNeighbours = 8;
  static constexpr int kMinNeighbours = 3;
  // A pressure further than this from its neighbours' estimate, and outside
  // the range the neighbours span by more than half of it, is flagged.
  static constexpr double kPressureLimit = 6;
  // A report whose neighbours all stand on one side of it (the edge of the
  // network, the wind judged the same way) is held against their mean, not
  // against a value between them; along a winter gradient of 10 hPa per
  // 1000 km that mean lies a few hPa off. Half as much again there: the
  // edge reports of the clean samples then stand clear of it by more than
  // the 1 hPa of a rounding.
  static constexpr double kEdgePressureLimit = 9;
  // Pressures outside this range were never observed at sea level.
  static constexpr int kLowestPressure = 870;
  static constexpr int kHighestPressure = 1085;
  // Temperature is judged only against neighbours that share its climate:
  // within about 800 km (four grid steps) and within 3 degrees of latitude.
  // Further, the winter interior of the continent is 20 degrees colder than
  // the coast at the same latitude, and a subtropical island 15 degrees
  // warmer than the nearest stations to its north; both are the weather.
  static constexpr double kTemperatureRadius = 64;
  static constexpr double kTemperatureLatitudes = 3;
  // Among comparable neighbours temperatures still differ by a few degrees
  // (sea and land, sunny and rainy sides of a range); a slip of a sign or a
  // digit is more than this.
  static constexpr double kTemperatureLimit = 10;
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
  // The gradient is taken over this many pixels on either side of the
  // report (one and a half grid steps), wider than a single cell so that a
  // wrinkle of the interpolation does not turn it.
  static constexpr double kGradientStep = 24;
  // The field tells a wind only where reports hold it up on every side:
  // reports with a pressure within kWindSupportRadius (four grid steps), and
  // no gap wider than kWindMaxGap degrees between them as seen from the
  // report, i.e. not all of them on one side. At the edge of the network
  // the field is extrapolated, and its slope there is the extrapolation's.
  static constexpr double kWindSupportRadius = 64;
  static constexpr double kWindMaxGap = 180;
  // The wind turns at a front within a few tens of kilometres, while the
  // field, one value per grid step, turns over a step or more: no wind
  // within a grid step of a front of the fishery bulletin is judged.
  static constexpr double kWindFrontDistance = 16;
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

}  // namespace soraz
