/*
 * Joins a processor check, made once and kept, with a test switch that is read afresh on each
 * call.
 */
#include "engine/vector_lanes.h"

namespace soraz {
namespace {

bool& Allowed() {
  static bool allowed = true;
  return allowed;
}

}  // namespace

bool UseAvx2() {
#if SORAZ_EIGHT_LANES
  static const bool has = __builtin_cpu_supports("avx2");
  return has && Allowed();
#else
  return false;
#endif
}

void SetAvx2ForTesting(bool allowed) { Allowed() = allowed; }

}  // namespace soraz
