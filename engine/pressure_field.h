// The pressure field: from the scattered reports (stations, ships, centres of
// highs, lows and typhoons, isobar points) to a full 26 x 26 grid of
// pressures in KiatuGrid, hundredths of hPa, 0 meaning "no value yet".
//
// ComputePressureField runs the whole computation: it builds the point list,
// bins the reports, rasterizes the isobar points, fills the grid by
// interpolation, ring fills and extrapolation, and smooths it, on bit masks
// of the filled nodes and in vector arithmetic. The steps below are its
// parts on their own, for the correction window (SmoothGrid) and the tests;
// each runs the same code on the store's grids as it finds them.
//
// The filling and smoothing steps read KiatuGrid and write the work grid
// KiatuGrid2, then copy back (all of it, or where KiatuGrid is empty), so no
// step sees its own results within one pass; what a step leaves in the work
// grid is read by the next one.
#pragma once

#include <array>
#include <cstdint>

#include "store/observation_store.h"

namespace soraz {

// Distances (in nodes) to the first filled node per direction, indexed like a
// numeric keypad with y downwards: 6 = +x, 4 = -x, 2 = +y, 8 = -y, 3 = (+x,+y),
// 7 = (-x,-y), 9 = (+x,-y), 1 = (-x,+y); 0 = none found.
using Kyori = std::array<int32_t, 10>;

struct FieldResult {
  // The extrapolation reported the inner grid complete (576 nodes above 0).
  // False when the reports were too few or too badly placed: a round of
  // extrapolation and interpolation then fills nothing, so every further
  // round would be the same; the fill stops there, the grid is smoothed as
  // far as it got, and the caller says so.
  bool complete = false;
  // Rounds of extrapolation and interpolation that were run.
  int passes = 0;
};

// Stations, ship reports and fishery items into KiatuTen / KiatuTenData /
// TitenMei, projected to map pixels; both grids cleared.
void BuildPointList(ObservationStore& store);

// Averages every report onto the node at the lower right corner of its cell;
// marks in KoteiGrid the nodes that took a pressure-system centre.
void BinObservations(ObservationStore& store);

// Writes the isobar points ("等圧線") onto their nearest nodes and joins
// consecutive points of equal pressure by a chain of nodes.
void RasterizeIsobarPoints(ObservationStore& store);

// For an empty node: the distances of the first filled node in each
// direction, up to maxd on the axes and maxd - 2 on the diagonals. A filled
// node is copied into KiatuGrid2 instead and `kyori` is left alone; a node
// off the grid is ignored.
void FindNeighbours(ObservationStore& store, int32_t ix, int32_t iy, int32_t maxd, Kyori& kyori);

// Fills each empty node by linear interpolation between the closest opposite
// pair of filled nodes.
void InterpolatePairs(ObservationStore& store);

// Spreads ring averages around the centres of highs, lows and typhoons (the
// node of the cell each lies in) onto the empty nodes of rings 1..radius.
void FillCentreRings(ObservationStore& store, int16_t radius);

// Writes the ring averages around each centre (its nearest node) onto every
// inside node of rings 1..radius in KiatuGrid2, and into KiatuGrid where it
// is empty; elsewhere they reach KiatuGrid through the next smoothing, at the
// marked nodes.
void AverageCentreRings(ObservationStore& store, int16_t radius);

// Damped linear extrapolation into KiatuGrid2(ix, iy) from the lines of two
// nodes above 0 that end next to it (the far one inside).
void ExtrapolateNode(ObservationStore& store, int32_t ix, int32_t iy);

// One extrapolation round over every empty inner node but the grid's centre,
// from values before the round. status: -1 when 576 nodes, the border
// counted, hold a value above 0 (the inner grid's number), 1 otherwise.
void ExtrapolateSpiral(ObservationStore& store, int32_t& status);

// One averaging pass ("データの平均"); nodes marked in KoteiGrid, and nodes
// with no inside neighbour above 0, take whatever KiatuGrid2 holds for them.
void SmoothGrid(ObservationStore& store);

// The whole computation, from the point list to the smoothed grid; leaves
// both grids equal.
FieldResult ComputePressureField(ObservationStore& store);

}  // namespace soraz
