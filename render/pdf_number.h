// Numbers of a PDF page's drawing: three decimals (a thousandth of a point,
// far below what paper shows), without trailing zeros, written digit by
// digit. The page writes thousands of them; printf's took a third of its
// time.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace soraz {

// Largest magnitude the page writes: a PDF reader need take no real beyond
// about 32767 with confidence, and a drawing outside ±1e9 points is none.
inline constexpr double kPdfNumberLimit = 1e9;

// `v` appended, rounded half away from zero to three decimals. `v` must be
// finite and within kPdfNumberLimit; the canvas checks before it writes.
inline void AppendPdfNumber(std::string& out, double v) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* p = end;
  const bool negative = v < 0;
  const auto thousandths = static_cast<uint64_t>(std::fabs(v) * 1000 + 0.5);
  uint64_t whole = thousandths / 1000;
  auto fraction = static_cast<unsigned>(thousandths % 1000);
  if (fraction != 0) {
    int digits = 3;
    while (fraction % 10 == 0) fraction /= 10, --digits;
    for (int k = 0; k < digits; ++k, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative && thousandths != 0) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace soraz
