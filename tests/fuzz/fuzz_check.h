// What the fuzz targets hold the program to. A violated check prints what
// failed and aborts, which libFuzzer and the corpus replay both report as a
// crash of the input at hand.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "store/observation_store.h"

namespace soraz {

[[noreturn]] inline void FuzzCheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::soraz::FuzzCheckFailed(#condition, __FILE__, __LINE__))

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// No count of the store lets a reader or the engine index past its tables.
inline void CheckCountsInTables(const ObservationStore& s) {
  FUZZ_CHECK(s.TitenSu >= 0 && s.TitenSu <= kCapacity);
  FUZZ_CHECK(s.SenpakuSu >= 0 && s.SenpakuSu <= kCapacity);
  FUZZ_CHECK(s.GyogyouSu >= 0 && s.GyogyouSu <= kCapacity);
  FUZZ_CHECK(s.TitenSu + s.SenpakuSu + s.GyogyouSu <= kLastPointIndex);
  FUZZ_CHECK(s.KiatuTenSu >= 0 && s.KiatuTenSu <= kLastPointIndex);
}

}  // namespace soraz
